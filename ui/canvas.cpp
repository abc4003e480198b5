/*
 * Canvas saves a device context's state when it is made and restores it when it goes, so fills and
 * text leave the context as found. TextCoverage draws white text on black into an off-screen DIB
 * through the same Canvas::Text path. It turns each pixel's brightest channel into coverage.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <cwchar>

#include "imaging/LumImageEx.h"
#include "ui/controls.h"

namespace eos::ui {

// SaveDC returns 0 when it fails, and the destructor restores only a real save.
Canvas::Canvas(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}

Canvas::~Canvas() {
  if (saved_) RestoreDC(dc_, saved_);
}

void Canvas::Fill(const RECT& area, COLORREF colour) {
  SetDCBrushColor(dc_, colour);
  // The stock DC brush paints in the colour just set, so no brush is created or deleted.
  FillRect(dc_, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Canvas::Text(const RECT& area, TextView text, HFONT font, COLORREF colour, unsigned options) {
  const win::Selected keep(dc_, font);
  SetTextColor(dc_, colour);
  SetBkMode(dc_, TRANSPARENT);
  DrawLabelText(dc_, area, text, options);
}

imaging::Raster<uint8_t> TextCoverage(SIZE size, TextView text, HFONT font, unsigned options) {
  imaging::Raster<uint8_t> coverage;
  if (size.cx <= 0 || size.cy <= 0) return coverage;
  // White on black: each pixel's brightest channel is how much of it the text covers,
  // also where the text is smoothed per colour channel.
  const imaging::DibCanvas surface(size.cx, size.cy, imaging::MakePixel(0, 0, 0));
  if (!surface.dc()) return coverage;
  // The temporary Canvas restores the context at the end of this statement, before the pixels are
  // read.
  Canvas(surface.dc()).Text({0, 0, size.cx, size.cy}, text, font, RGB(255, 255, 255), options);
  const imaging::Pixel* pixels = surface.pixels();
  coverage.Resize(size.cx, size.cy);
  for (size_t i = 0; i < coverage.data.size(); ++i) {
    const imaging::Pixel p = pixels[i];
    coverage.data[i] = static_cast<uint8_t>(std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}));
  }
  return coverage;
}

win::Gdi<HFONT> MakeFont(const wchar_t* face, int height, int weight) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed LOGFONTW keeps the last one a
  // terminator.
  wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return win::Gdi<HFONT>(CreateFontIndirectW(&font));
}

win::Gdi<HFONT> ResizedFont(HFONT font, int height) {
  LOGFONTW resized{};
  // Every field but the height comes from the given font.
  GetObjectW(font, sizeof resized, &resized);
  resized.lfHeight = height;
  return win::Gdi<HFONT>(CreateFontIndirectW(&resized));
}

}  // namespace eos::ui
