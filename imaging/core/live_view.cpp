/*
 * Decodes each frame at the coarsest JPEG reduction that still covers the display, then resamples
 * its planes into the view. It also lends the decoded luma out once per frame by swapping planes.
 */
#include "imaging/core/live_view.h"

#include <utility>

namespace eos::imaging {

int LiveViewRenderer::ScaleDenom(int frame_w, int frame_h, int display_w, int display_h) {
  // For 1920x1080 on 640x360, 8 and 4 fail and 2 fits, since 1280 ≤ 1920 and 720 ≤ 1080.
  for (int denom : {8, 4, 2})
    if (frame_w >= int64_t{denom} * display_w && frame_h >= int64_t{denom} * display_h) return denom;
  return 1;
}

bool LiveViewRenderer::SwapLuma(Plane& plane) {
  if (!luma_ready_) return false;
  std::swap(frame_.planes[0], plane);
  luma_ready_ = false;
  return true;
}

bool LiveViewRenderer::Render(std::span<const uint8_t> jpeg, int display_w, int display_h, int angle_cw, bool mirror,
                              std::string& error) {
  if (display_w <= 0 || display_h <= 0) {
    error = "empty display";
    return false;
  }
  if (!decoder_.Begin(jpeg, error, limits_)) return false;
  const int angle = QuarterTurnAngle(angle_cw);
  const bool sideways = angle == 90 || angle == 270;
  // Compared in the frame's own orientation.
  scale_denom_ = sideways ? ScaleDenom(decoder_.width(), decoder_.height(), display_h, display_w)
                          : ScaleDenom(decoder_.width(), decoder_.height(), display_w, display_h);
  // This is cleared before decoding, so a failed decode lends no half-written luma; only a YCbCr
  // frame's first plane is luma.
  luma_ready_ = false;
  if (!decoder_.FinishPlanes(scale_denom_, frame_, error)) return false;
  luma_ready_ = frame_.colours == Planes::Colours::kYCbCr;
  resampler_.Run(frame_, display_w, display_h, angle, mirror, view_);
  return true;
}

}  // namespace eos::imaging
