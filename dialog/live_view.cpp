/*
 * LiveView holds the live view's geometry and renders each frame. TakeFrame reads the first
 * frame's JPEG header to fix the preview width and height. paBordResize uses them for the picture
 * frame's proportions, and ShownFrameSize reports them with sides swapped when turned. Render
 * decodes every frame into the renderer at the shown item's size with the current angle and
 * mirror, and Show has the face guide mark those pixels before painting them. FAngle decides which
 * of the two images shows: Image1 when upright, ImageR otherwise.
 */
#include "dialog/live_view.h"

#include "base/exception.h"
#include "dialog/camera_link.h"
#include "dialog/core/picture_frame.h"
#include "dialog/face_guide.h"
#include "imaging/LumImageEx.h"
#include "imaging/core/jpeg_decoder.h"
#include "win/rect.h"

namespace eos {

LiveView::LiveView(const PictureFrameItems& items, const FaceGuide& guide, const CameraLink& link)
    : items_(items), guide_(guide), link_(link) {
  // The view is rendered at the size of the item that shows it (until the next frame
  // after a resize).
  for (ui::Painted* image : {items_.ImageR, items_.Image1})
    image->fills_bounds = [this, image] {
      // An image counts as filling its bounds only while the camera is there and the rendered view
      // has exactly the image's size, so after a resize it does not until a frame is rendered at
      // the new size.
      return !link_.Gone() && view_.view().width == image->Width() && view_.view().height == image->Height();
    };
}

int LiveView::Turn(int ang) {
  ang = NormaliseAngle(ang);
  ui::Panel& frame = *items_.paImx;
  // When TurnSwapsSides says so for the panel's current size, the panel keeps its top-left corner
  // and trades width for height (a 300 x 200 panel becomes 200 x 300), and paBordResize then
  // refits it into its room.
  if (TurnSwapsSides(ang, frame.Width(), frame.Height())) {
    const RECT b = frame.Bounds();
    frame.SetBounds({b.left, b.top, b.left + frame.Height(), b.top + frame.Width()});
    paBordResize();
  }
  // The angle is stored after the refit, and ShowImageOfAngle then shows the image that matches
  // it.
  FAngle = ang;
  ShowImageOfAngle();
  return ang;
}

void LiveView::paBordResize() {
  // The ratio is height over width: a 960 x 640 preview gives 0.667, and before any frame the
  // ratio is 2:3.
  const double ratio = FPreviewSizeSet ? static_cast<double>(FPreviewH) / FPreviewW : 2.0 / 3.0;
  const Rect r = FitPictureFrame(items_.paBord->Width(), items_.paBord->Height(), items_.paImx->Width(),
                                 items_.paImx->Height(), ratio);
  items_.paImx->SetBounds(win::ToRECT(r));
  items_.shImx->SetBounds({0, 0, r.width, r.height});
  // The inner panel is inset one pixel on each side, so it is two pixels narrower and lower than
  // the frame, leaving a one-pixel border.
  items_.paIm->SetBounds({1, 1, r.width - 1, r.height - 1});
}

void LiveView::TakeFrame(JpegBytes jpeg, int angle, bool mirror) {
  // Only the first frame's header is read. The flag is set only after the header decodes, so a
  // first frame that fails throws and the next frame tries again.
  if (!FPreviewSizeSet) {
    imaging::JpegDecoder header;
    std::string error;
    if (!header.Begin(jpeg, error)) throw ECamException(u"Live view frame: " + FromUtf8(error));
    FPreviewSizeSet = true;
    FPreviewW = header.width();
    FPreviewH = header.height();
    paBordResize();
  }
  // Unlike the size, the angle and mirror are taken from every frame.
  FAngle = angle;
  FMirror = mirror;
}

ui::Painted& LiveView::StandardView(Rect& size) const {
  ui::Painted& shown = FAngle == 0 ? *items_.Image1 : *items_.ImageR;
  size = {0, 0, shown.Width(), shown.Height()};
  return shown;
}

void LiveView::Render(JpegBytes jpeg, const Rect& size) {
  std::string error;
  if (!view_.Render(jpeg, size.width, size.height, FAngle, FMirror, error))
    throw ECamException(u"Live view frame: " + FromUtf8(error));
  // A change of view lays the panel out again; most frames change nothing but pixels.
  if (items_.Image1->Visible() != (FAngle == 0)) items_.Image1->SetVisible(FAngle == 0);
  if (items_.ImageR->Visible() != (FAngle != 0)) items_.ImageR->SetVisible(FAngle != 0);
}

bool LiveView::Show(ui::Painted& shown, bool id_template) {
  // The guide is drawn into the rendered pixels themselves, so PaintFrame later paints the marked
  // frame as well.
  guide_.Mark(view_.view(), ShownFrameSize(), id_template);
  return shown.PaintNow();
}

void LiveView::ShowImageOfAngle() {
  items_.Image1->SetVisible(FAngle == 0);
  items_.ImageR->SetVisible(FAngle != 0);
}

void LiveView::Invalidate() {
  for (ui::Painted* image : {items_.Image1, items_.ImageR}) image->Invalidate();
}

void LiveView::PaintFrame(HDC dc, const RECT& place) const {
  // No still picture of a camera that is gone: the words stand on the panel alone.
  if (view_.view().empty() || link_.Gone()) return;
  imaging::DrawPixels(dc, {place.left, place.top, place.right, place.bottom}, view_.view());
}

SIZE LiveView::ShownFrameSize() const {
  if (!FPreviewSizeSet) return {0, 0};
  // A 960 x 640 preview shown at 90 degrees reports 640 x 960.
  return FAngle == 90 || FAngle == 270 ? SIZE{FPreviewH, FPreviewW} : SIZE{FPreviewW, FPreviewH};
}

}  // namespace eos
