/*
 * Loads picture files into 32-bit Pixels and moves Pixels into and out of GDI. A file is read
 * whole into memory, up to a size cap, and handed to the portable decoders by its extension.
 * RenderMetafile is the decoders' way to draw metafiles: it plays them through GDI onto two
 * DibCanvas surfaces. The decoded picture is then flattened onto white. The bitmap helpers turn
 * Pixels into DIB sections or draw them, and the JPEG mirroring helpers chain a decode, Mirrored
 * and one of these. Each entry point with a try block turns exceptions into false, an empty bitmap
 * or nothing drawn.
 */
#include "imaging/LumImageEx.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "imaging/RotImg.h"
#include "imaging/core/jpeg_decoder.h"
#include "imaging/core/picture.h"
#include "imaging/core/resample.h"

namespace eos::imaging {
namespace {

constexpr Pixel kWhite = MakePixel(255, 255, 255);
// The largest file read, 256 MiB. It is checked before the buffer is sized, and it also keeps the
// size within the DWORD count that ReadFile takes.
constexpr DWORD kMaxFileBytes = 256u << 20;

// Opens for reading while others may still read, write, rename or delete the file.
win::UniqueFile OpenShared(const std::wstring& path) {
  return win::UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A missing path or a directory fails before any open, so each gets its own message. A zero-byte
// file succeeds with `bytes` empty and no ReadFile call.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes, std::string& error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || attributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = attributes == INVALID_FILE_ATTRIBUTES ? "picture file not found" : "picture file is a directory";
    return false;
  }
  const win::UniqueFile file = OpenShared(path);
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFileBytes) {
    error = !file ? "picture file cannot be opened" : "picture file is too large";
    return false;
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // The single read must deliver the whole size; a short read fails like a refused one.
  if (!bytes.empty() &&
      (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())) {
    error = "picture file cannot be read";
    return false;
  }
  return true;
}

// Gives the characters after the dot, each non-ASCII one as '?', passed through LowerAscii. A path
// without an extension gives "".
std::string Extension(const std::wstring& path) {
  const std::wstring ext = std::filesystem::path(path).extension().wstring();
  std::string ascii;
  for (size_t i = 1; i < ext.size(); ++i) ascii += ext[i] < 128 ? static_cast<char>(ext[i]) : '?';
  return LowerAscii(ascii);
}

}  // namespace

// The negative height makes the section top-down, in the row order of Pixels. The bitmap is
// selected and filled only when both the DC and the section exist. Otherwise selected_ stays empty
// and dc() answers null, which callers test before drawing.
DibCanvas::DibCanvas(int w, int h, Pixel colour) : dc_(CreateCompatibleDC(nullptr)) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
  if (!dc_ || !bitmap_) return;
  selected_.emplace(dc_.get(), bitmap_.get());
  std::fill_n(static_cast<Pixel*>(bits_), static_cast<size_t>(w) * static_cast<size_t>(h), colour);
}

const Pixel* DibCanvas::pixels() const {
  // GDI may batch drawing calls; bits read before the batch runs would lack them.
  GdiFlush();
  return static_cast<const Pixel*>(bits_);
}

std::string DetectPictureFileType(const std::wstring& path) {
  const win::UniqueFile file = OpenShared(path);
  uint8_t head[kSignatureBytes];
  DWORD read = 0;
  // Reads at most kSignatureBytes, and a shorter file passes only the bytes it has.
  if (!file || !ReadFile(file.get(), head, sizeof head, &read, nullptr)) return {};
  return std::string(DetectPictureType({head, read}));
}

bool RenderMetafile(const MetafileInfo& metafile, Pixels& out, std::string& error) {
  try {
    const auto size = static_cast<UINT>(metafile.records.size());
    win::UniqueEnhMetaFile meta;
    if (metafile.enhanced) {
      meta.reset(SetEnhMetaFileBits(size, metafile.records.data()));
    } else {
      // A Windows metafile carries no size of its own, so it is converted with an anisotropic
      // mapping at the given size in hundredths of a millimetre. Both kinds then play through
      // PlayEnhMetaFile.
      const METAFILEPICT picture{MM_ANISOTROPIC, metafile.width_mm100, metafile.height_mm100, nullptr};
      meta.reset(SetWinMetaFileBits(size, metafile.records.data(), nullptr, &picture));
    }
    if (!meta) {
      error = "metafile does not load";
      return false;
    }
    // Drawn twice, on black and on white: what the metafile leaves alone differs between
    // the two and becomes transparent, so the picture lies over its background as a
    // metafile does.
    const int w = metafile.width, h = metafile.height;
    const RECT target{0, 0, w, h};
    const DibCanvas black(w, h, MakePixel(0, 0, 0)), white(w, h, MakePixel(255, 255, 255));
    if (!black.dc() || !white.dc() || !PlayEnhMetaFile(black.dc(), meta.get(), &target) ||
        !PlayEnhMetaFile(white.dc(), meta.get(), &target)) {
      error = "metafile does not draw";
      return false;
    }
    const Pixel* on_black = black.pixels();
    const Pixel* on_white = white.pixels();
    out.Resize(w, h);
    // A channel's cover shows as how much brighter it came out on white than on black. The alpha
    // is 255 minus the largest such gap. Untouched: black 0, white 255, alpha 0. Half covered:
    // black 64, white 191, gap 127, alpha 128, colour (64*255 + 64) / 128 = 128.
    for (size_t i = 0; i < out.data.size(); ++i) {
      const auto channel = [](Pixel p, int shift) { return p >> shift & 0xFF; };
      uint32_t gap = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t w_c = channel(on_white[i], shift), b_c = channel(on_black[i], shift);
        gap = std::max(gap, w_c > b_c ? w_c - b_c : 0);
      }
      const uint32_t a = 255 - gap;
      // With alpha 0 the loop below is skipped, which avoids dividing by zero and leaves fully
      // transparent black; std::min caps any rounding above 255.
      Pixel p = a << 24;
      // On black a colour shows multiplied by its cover; divided back out here.
      for (int shift = 0; a > 0 && shift < 24; shift += 8)
        p |= std::min(255u, (channel(on_black[i], shift) * 255 + a / 2) / a) << shift;
      out.data[i] = p;
    }
    return true;
  } catch (const std::exception&) {
    error = "metafile does not draw";
    return false;
  }
}

bool LoadPictureFile(const std::wstring& path, Pixels& out, std::string& error, ProgressFn progress) {
  std::vector<uint8_t> bytes;
  // A read failure keeps ReadWholeFile's message in `error`.
  if (!ReadWholeFile(path, bytes, error)) return false;
  if (!DecodePicture(bytes, Extension(path), out, error, progress, {}, RenderMetafile)) return false;
  // This runs after any loader, so every loader's transparency ends up over white.
  FlattenOnto(out, kWhite);
  return true;
}

win::Gdi<HBITMAP> PixelsToBitmap(const Pixels& pixels, int bits_per_pixel) {
  // Only 24 and 32 bits per pixel are made; anything else, or an empty picture, gives an empty
  // bitmap.
  if (pixels.empty() || (bits_per_pixel != 24 && bits_per_pixel != 32)) return {};
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const win::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  // The section is made at the requested depth. The same header is then set back to 32 bits to
  // describe the source rows for SetDIBits, whose negative height says they run top down.
  info.bmiHeader.biBitCount = static_cast<WORD>(bits_per_pixel);
  void* bits = nullptr;
  win::Gdi<HBITMAP> bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return {};
  // The 32-bit pixels go in through SetDIBits, which converts to the section's depth.
  info.bmiHeader.biBitCount = 32;
  // Anything short of every row written gives an empty bitmap.
  if (SetDIBits(dc.get(), bitmap.get(), 0, static_cast<UINT>(pixels.height), pixels.data.data(), &info,
                DIB_RGB_COLORS) != pixels.height)
    return {};
  return bitmap;
}

bool DrawPixels(HDC dc, const EdgeRect& dest, const Pixels& pixels) {
  if (pixels.empty()) return false;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  if (dest.width() == pixels.width && dest.height() == pixels.height)  // the live view: a plain copy
    return SetDIBitsToDevice(dc, dest.left, dest.top, static_cast<DWORD>(pixels.width),
                             static_cast<DWORD>(pixels.height), 0, 0, 0, static_cast<UINT>(pixels.height),
                             pixels.data.data(), &info, DIB_RGB_COLORS) != 0;
  // COLORONCOLOR drops rows and columns instead of blending them, the cheaper stretch.
  SetStretchBltMode(dc, COLORONCOLOR);
  return StretchDIBits(dc, dest.left, dest.top, dest.width(), dest.height(), 0, 0, pixels.width, pixels.height,
                       pixels.data.data(), &info, DIB_RGB_COLORS, SRCCOPY) != 0;
}

win::Gdi<HBITMAP> MirrorJpegToBitmap(std::span<const uint8_t> jpeg, bool vertical) {
  try {
    Pixels frame;
    std::string error;
    // The decoder's message is dropped; these helpers report only through their result.
    if (!JpegDecoder().Decode(jpeg, frame, error)) return {};
    return PixelsToBitmap(Mirrored(frame, vertical), 24);
  } catch (...) {
    return {};
  }
}

void DrawJpegMirrored(std::span<const uint8_t> jpeg, HDC dc, bool vertical) noexcept {
  try {
    Pixels frame;
    std::string error;
    if (!JpegDecoder().Decode(jpeg, frame, error)) return;
    DrawPixels(dc, {0, 0, frame.width, frame.height}, Mirrored(frame, vertical));
  } catch (...) {
  }
}

bool LoadPictureFileToBitmap(const std::wstring& path, win::Gdi<HBITMAP>& bitmap, ProgressFn progress) {
  try {
    Pixels pixels;
    std::string error;
    if (!LoadPictureFile(path, pixels, error, progress)) return false;
    win::Gdi<HBITMAP> made = PixelsToBitmap(pixels, 24);
    if (!made) return false;
    // `bitmap` is replaced only once a new one exists, so on failure the caller's old one stays.
    bitmap = std::move(made);
    return true;
  } catch (...) {
    return false;
  }
}

bool LoadPictureFileToImage(TRotateImage& image, const std::wstring& path) {
  try {
    Pixels pixels;
    std::string error;
    if (!LoadPictureFile(path, pixels, error)) return false;
    image.SetPicture(std::move(pixels), true);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace eos::imaging
