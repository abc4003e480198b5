// What the face detector costs: per live-view frame (the worker's whole work and the
// detector alone on the 480 x 320 working frame, the UI thread's hand-off), and the taken
// picture's face for a 24-megapixel JPEG against the bare reduced grey decode it starts
// with, and the check of that picture beside its face search. Prints figures, asserts
// nothing. Built natively (bench tree) and for Windows (run under Wine by
// scripts/bench.sh). The goals: detection at most 0.15 x the live view's 100 ms frame
// interval under Wine; the picture's face at most 2 x the bare decode; the check at most
// 1.5 x the face search.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "face/check.h"
#include "face/detector.h"
#include "face/find.h"
#include "face/worker.h"
#include "imaging/core/jpeg_decoder.h"
#include "simulator/core/jpeg.h"

using namespace eos;
using namespace eos::face;

namespace {

#if defined(_WIN64)
constexpr char kBuild[] = "x86_64 build";
#elif defined(_WIN32)
constexpr char kBuild[] = "i686 build";
#else
constexpr char kBuild[] = "native build";
#endif

double MeanMilliseconds(const std::function<void()>& work, int runs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
}

// Best mean over a few rounds: the least disturbed figure of a shared machine.
double Milliseconds(const std::function<void()>& work, int runs) {
  work();
  double best = 1e9;
  for (int round = 0; round < 5; ++round) best = std::min(best, MeanMilliseconds(work, runs));
  return best;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

GreyImage LoadLuma(const std::vector<uint8_t>& jpeg) {
  imaging::JpegDecoder decoder;
  imaging::Planes planes;
  std::string error;
  GreyImage out;
  if (!decoder.Begin(jpeg, error) || !decoder.FinishPlanes(1, planes, error)) return out;
  const imaging::Plane& luma = planes.planes[0];
  out.Resize(luma.width, luma.height);
  for (int y = 0; y < luma.height; ++y) std::copy_n(luma.row(y), luma.width, &out.at(0, y));
  return out;
}

// A width x height frame shown under `o`, whose shown picture holds the photo scaled to
// `share` of the shown height, centred, on a mid-grey ground with sensor-like noise.
GreyImage FrameWithFace(const GreyImage& photo, int width, int height, Orientation o, double share) {
  const bool sideways = o.angle_cw % 180 != 0;
  const int shown_w = sideways ? height : width, shown_h = sideways ? width : height;
  const double scale = share * shown_h / photo.height;
  const double left = (shown_w - photo.width * scale) / 2, top = (shown_h - photo.height * scale) / 2;
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 6);
  GreyImage frame;
  frame.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const PointF p = ToShown(PointF{x + 0.5, y + 0.5}, width, height, o);
      const int px = static_cast<int>((p.x - left) / scale), py = static_cast<int>((p.y - top) / scale);
      const double base = px >= 0 && py >= 0 && px < photo.width && py < photo.height ? ViewOf(photo).row(py)[px]
                                                                                      : 128.0 + 40.0 * p.y / shown_h;
      frame.at(x, y) = static_cast<uint8_t>(std::clamp(base + noise(random), 0.0, 255.0));
    }
  return frame;
}

// A camera's colour JPEG of a grey picture, with film-grain noise in the colour too.
std::vector<uint8_t> CameraJpeg(const GreyImage& grey) {
  sim::Image picture{grey.width, grey.height, {}};
  picture.rgb.reserve(grey.data.size() * 3);
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 5);
  for (const uint8_t v : grey.data)
    for (int c = 0; c < 3; ++c)
      picture.rgb.push_back(static_cast<uint8_t>(std::clamp(v * (0.9 + 0.1 * c) + noise(random), 0.0, 255.0)));
  return sim::EncodeJpeg(picture, 92);
}

// libjpeg-turbo's own reduced grey decode: luma only, at 1/8 of the size.
void GreyDecode(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& out) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  cinfo.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&cinfo);
  out.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {out.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

}  // namespace

int main() {
  std::string error;
  const auto model = FaceModel::FromFile(EOS_FACE_MODEL_FILE, error);
  const std::string photo_path = std::string(EOS_FACE_PHOTOS) + "/Tom_Cruise_avp_2014_4.jpg";
  const GreyImage photo = LoadLuma(ReadFile(photo_path));
  if (!model || photo.width == 0) {
    std::printf("face bench: %s (run scripts/setup.sh)\n", model ? photo_path.c_str() : error.c_str());
    return 1;
  }
  FaceFinder finder(model);
  FrameScratch scratch;
  FrameFaces found;

  std::printf("face detection per live-view frame (a camera turned by 90 degrees: the face sideways in the frame)\n");
  const Orientation turned{90, false};
  const GreyImage working = FrameWithFace(photo, 480, 320, turned, 0.65);
  GreyImage upright;
  Orient(ViewOf(working), turned, upright);
  std::vector<Face> faces;
  finder.Find(ViewOf(upright), faces, error, kDetectorWindow);
  const double detect = Milliseconds([&] { finder.Find(ViewOf(upright), faces, error, kDetectorWindow); }, 10);
  std::printf("  detector on the upright 320 x 480 working frame: %.2f ms, %zu face(s)\n", detect, faces.size());
  double worst = detect;
  for (const auto& [w, h] : {std::pair{480, 320}, std::pair{960, 640}, std::pair{1024, 680}}) {
    const GreyImage frame = FrameWithFace(photo, w, h, turned, 0.65);
    FindInFrame(finder, ViewOf(frame), turned, kWorkingLongSide, scratch, found, error);
    const double ms =
        Milliseconds([&] { FindInFrame(finder, ViewOf(frame), turned, kWorkingLongSide, scratch, found, error); }, 10);
    worst = std::max(worst, ms);
    std::printf("  worker's work on a %d x %d frame (reduce, turn, detect, map back): %.2f ms, %zu face(s)\n", w, h, ms,
                found.faces.size());
  }
  std::printf("  face detection per frame, %s: %.2f ms = %.3f x the 100 ms frame interval (goal <= 0.15 under Wine)\n",
              kBuild, worst, worst / 100);
  // What a smaller working size would cost: the detector's pyramid shrinks with the area.
  for (const int long_side : {400, 360, 320}) {
    const GreyImage frame = FrameWithFace(photo, long_side, long_side * 2 / 3, turned, 0.65);
    Orient(ViewOf(frame), turned, upright);
    const double ms = Milliseconds([&] { finder.Find(ViewOf(upright), faces, error, kDetectorWindow); }, 10);
    std::printf("  for comparison, the detector at a working long side of %d: %.2f ms, %zu face(s)\n", long_side, ms,
                faces.size());
  }
  {
    const GreyImage frame = FrameWithFace(photo, 960, 640, turned, 0.65);
    imaging::Plane luma;
    luma.width = frame.width;
    luma.height = frame.height;
    luma.stride = static_cast<size_t>(frame.width);
    luma.samples = frame.data;
    FaceWorker worker([](const GreyView&, Orientation, FrameFaces&, std::string&) { return true; });
    worker.Start(error);
    const double offer = Milliseconds([&] { worker.Offer(luma, turned); }, 200);
    std::printf("  UI thread's hand-off of a 960 x 640 luma plane (swapped into the waiting slot): %.3f ms\n", offer);
  }

  std::printf("\nthe taken picture's face: a 24-megapixel JPEG\n");
  const GreyImage large = FrameWithFace(photo, 6000, 4000, {}, 0.7);
  const std::vector<uint8_t> jpeg = CameraJpeg(large);
  std::printf("  6000 x 4000, %.1f MB\n", static_cast<double>(jpeg.size()) / 1e6);
  std::vector<uint8_t> grey;
  const double bare = Milliseconds([&] { GreyDecode(jpeg, grey); }, 3);
  imaging::JpegDecoder decoder;
  imaging::Planes planes;
  const double planar = Milliseconds([&] { decoder.Begin(jpeg, error) && decoder.FinishPlanes(8, planes, error); }, 3);
  std::optional<PictureFace> face;
  const double geometry = Milliseconds([&] { FindPictureFace(finder, jpeg, 0, face, error); }, 3);
  std::printf("  bare 1/8-scale grey decode (libjpeg-turbo, JCS_GRAYSCALE): %.2f ms\n", bare);
  std::printf("  1/8-scale decode into planes (what the face search decodes with): %.2f ms\n", planar);
  std::printf("  face and eyes of the picture: %.2f ms, %s\n", geometry, face ? "a face found" : "NO FACE FOUND");
  std::printf("  picture's face / bare grey decode, %s: %.2f (goal <= 2)\n", kBuild, geometry / bare);

  // The check works on what the search has: its upright plane and its faces.
  PictureSearch search;
  const double searched = Milliseconds([&] { SearchPicture(finder, jpeg, 0, search, error); }, 3);
  CheckResult checked;
  const double check = Milliseconds([&] { checked = CheckPicture(ViewOf(search.upright), search.faces); }, 20);
  std::printf("  the picture's face search (decode, detect on the %d x %d plane): %.2f ms\n", search.upright.width,
              search.upright.height, searched);
  std::printf("  the check of the picture on the search's plane and faces: %.3f ms, Check=%s\n", check,
              CheckVerdict(checked).c_str());
  std::printf("  check / face search, %s: %.3f (goal <= 1.5)\n", kBuild, check / searched);
  return 0;
}
