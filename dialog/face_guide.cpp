/*
 * Runs the face guide over live view. A background face worker gets each frame's luma plane, and
 * the UI thread takes its results to set the guidance state and to draw the template's crop, the
 * head oval, the faces found and the guidance words into the shown pixels. Preload can start the
 * worker early into loader_; Update moves it to worker_ once live view runs and the guide is
 * wanted, and Stop drops it. The model is read by the worker, or on this thread by FaceModel for a
 * taken picture.
 */
#include "dialog/face_guide.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <numbers>
#include <utility>

#include "base/lumutils.h"
#include "face/detector.h"
#include "imaging/core/draw.h"
#include "plugin/services/services.h"
#include "ui/canvas.h"
#include "ui/form.h"
#include "win/files.h"
#include "win/slim_monitor.h"
#include "win/thread_priority.h"

namespace eos {

namespace {

// The guide's lines and words while it waits and once framed, and the faces' lines.
constexpr imaging::Pixel kWaitingInk = imaging::MakePixel(255, 200, 0);
constexpr imaging::Pixel kFramedInk = imaging::MakePixel(40, 220, 80);
constexpr imaging::Pixel kFaceInk = imaging::MakePixel(255, 255, 255);
constexpr int kLineWidth = 2;

// What the guide says while its worker reads the model.
constexpr char16_t kLoading[] = u"Loading the face guide";

Text ModelPath() { return GetPluginFolder() + Ascii(face::kModelFolder) + u"\\" + Ascii(face::kModelFileName); }

}  // namespace

FaceGuide::FaceGuide(const ui::Form& form) : form_(form), font_(ui::MakeFont(L"Arial", -form.Scale(20), FW_BOLD)) {}

FaceGuide::~FaceGuide() { Stop(); }

std::shared_ptr<const face::FaceModel> FaceGuide::FaceModel() {
  // model_ is cached: a worker's reader is asked first so the file is not read twice. A failed
  // read leaves model_ empty, so every later call tries the file again and logs again.
  if (!model_ && worker_model_) model_ = worker_model_();  // read by a worker
  if (!model_) {
    std::string error;
    model_ = face::FaceModel::FromFile(win::FileSystemPath(ModelPath()), error);
    if (!model_) WriteLog(u"Face guide unavailable - " + FromUtf8(error));
  }
  return model_;
}

bool FaceGuide::StartWorker(std::string& error) {
  const std::filesystem::path path = win::FileSystemPath(ModelPath());
  // With a model already held the file check is skipped; otherwise a missing file fails before any
  // thread starts.
  if (!model_ && !face::FaceModel::FileThere(path, error)) return false;
  // The worker reads and checks the model off this thread; live view goes on meanwhile.
  face::ModelWork work = face::WorkWithModel(model_, path);
  work.prepare = [prepare = std::move(work.prepare)](std::string& why) {
    win::BelowUserInterface();  // the frames first when both want the same core
    return prepare(why);
  };
  // A frame is offered at every frame the view shows: the slim monitor wakes the worker
  // without a call to Wine's server on this thread.
  auto worker = std::make_unique<face::FaceWorker>(std::move(work.detect), face::FaceWorker::Notify(),
                                                   std::move(work.prepare), std::make_unique<win::SlimMonitor>());
  // On failure loader_ and worker_model_ keep what they held, and the error gains the prefix
  // "worker - ".
  if (!worker->Start(error)) {
    error = "worker - " + error;
    return false;
  }
  // The started worker waits in loader_ until Update adopts it, so reading the model can overlap
  // the camera's connection.
  loader_ = std::move(worker);
  worker_model_ = std::move(work.model);
  return true;
}

void FaceGuide::Preload() {
  // Only when the setting or the host wants the guide, and only while no worker exists, running or
  // preloaded.
  if (!(setting_ || host_) || worker_ || loader_) return;
  std::string error;
  // A failure leaves loader_ empty, so Update tries again and logs why.
  StartWorker(error);  // the guide's start says why it cannot run
}

void FaceGuide::Update(bool live_view) {
  // RunModal calls this each run, so a guide no longer wanted, or a camera without live view,
  // stops the worker here.
  if (!(setting_ || host_) || !live_view) {
    Stop();
    return;
  }
  if (worker_) return;
  std::string error;
  if (!loader_ && !StartWorker(error)) {
    WriteLog(u"Face guide unavailable - " + FromUtf8(error));
    Unavailable();
    return;
  }
  worker_ = std::move(loader_);
  // Only a model not yet read on this thread needs the loading words until TakeResult sees the
  // worker ready.
  loading_ = !model_;
  SetFaceState(face::Guidance::kNoFace);
}

void FaceGuide::Unavailable() {
  const bool first = !std::exchange(unavailable_said_, true);
  if (first) WriteLog(u"Face guide unavailable");
  // Later calls pass empty text, which the dialog's handler does not show, so the words appear
  // once.
  if (on_unavailable) on_unavailable(first ? Translate(u"Face guide unavailable") : Text());
}

void FaceGuide::SetFaceState(face::Guidance state) {
  state_ = state;
  // words_ depends on loading_, so loading_ must change before this is called, as Update and
  // TakeResult do.
  words_ = Translate(loading_ ? Text(kLoading) : Ascii(face::GuidanceText(state)));
}

void FaceGuide::Stop() noexcept {
  worker_.reset();
  loading_ = false;
  view_.reset();
  state_ = face::Guidance::kNoFace;
}

void FaceGuide::Forget() {
  // Results of the view from before the camera came back are dropped, and the next result is
  // treated as the first.
  if (worker_) worker_->Forget();
  view_.reset();
  SetFaceState(face::Guidance::kNoFace);
}

void FaceGuide::Offer(const std::function<bool(imaging::Plane&)>& take_luma, int angle, bool mirror) {
  // take_luma swaps the frame's luma into luma_; nothing is offered when it returns false.
  if (worker_ && take_luma(luma_)) worker_->Offer(luma_, {angle, mirror});
}

bool FaceGuide::TakeResult() {
  if (!worker_) return false;
  // While loading, a failed worker stops the guide; a ready one switches the words from loading to
  // guidance.
  if (loading_) {
    std::string error;
    const face::FaceWorker::Phase phase = worker_->phase(&error);
    if (phase == face::FaceWorker::Phase::kFailed) {
      WriteLog(u"Face guide unavailable - " + FromUtf8(error));
      Stop();
      Unavailable();
      return false;
    }
    if (phase == face::FaceWorker::Phase::kReady) {
      loading_ = false;
      SetFaceState(face::Guidance::kNoFace);
    }
  }
  face::FrameResult result;
  // False when no new result exists; true means a result was taken, even an unchanged one.
  if (!worker_->Take(result)) return false;
  if (!result.error.empty()) {
    WriteLog(u"Face guide - " + FromUtf8(result.error));
    view_.reset();
    SetFaceState(face::Guidance::kNoFace);
    return false;
  }
  // After a reset the first result is always logged, even when its state equals the one already
  // set.
  const bool first = !view_;
  view_ = face::InView(result.faces);
  const face::Guidance state = face::Guide(*view_, template_);
  if (state == state_ && !first) return true;
  SetFaceState(state);
  WriteLog(u"Face guide: " + words_);
  return true;
}

FaceGuide::PictureLook FaceGuide::LookAtPicture(std::span<const std::uint8_t> jpeg, int angle, bool check) {
  PictureLook look;
  std::shared_ptr<const face::FaceModel> model = FaceModel();
  // Without a model the look has neither a face nor a check.
  if (!model) return look;
  face::FaceFinder finder(std::move(model));
  face::PictureSearch search;
  std::string error;
  if (!face::SearchPicture(finder, jpeg, angle, search, error)) {
    WriteLog(u"Face on the picture - " + FromUtf8(error));
    return look;
  }
  look.face = face::LargestFace(search);
  if (check) {
    look.check = face::CheckPicture(face::ViewOf(search.upright), search.faces);
    WriteLog(u"Check of the picture: " + FromUtf8(face::CheckVerdict(*look.check)) + u" " +
             FromUtf8(face::CheckValues(*look.check)));
  }
  return look;
}

void FaceGuide::Mark(imaging::Pixels& view, SIZE shown, bool id_template) const {
  // The template and oval are drawn for an ID template even without a worker; faces and words need
  // a worker.
  if (!(worker_ || id_template) || shown.cx <= 0 || shown.cy <= 0 || view.empty()) return;
  const double shown_w = shown.cx, shown_h = shown.cy;
  const imaging::Pixel guide_ink = Framed() ? kFramedInk : kWaitingInk;

  // The template's crop and the head's place in it, as the view shows the frame.
  const face::Box crop = face::TemplateCrop(shown_w, shown_h, template_);
  // Maps shown coordinates to pixels: a 640-wide frame shown 320 wide gives sx 2, so crop.left 10
  // lands at x 20.
  const double sx = view.width / shown_w, sy = view.height / shown_h;
  const auto at = [&](double x, double y) {
    return imaging::Point{static_cast<int>(std::lround(x * sx)), static_cast<int>(std::lround(y * sy))};
  };
  imaging::DrawOutline(view, at(crop.left, crop.top), at(crop.right(), crop.bottom()), kLineWidth, guide_ink);
  // The head's height is the mean of head_min and head_max as fractions of the crop; the oval's
  // half-width is 0.37 of it, its half-height half of it.
  const double head = crop.height * (template_.head_min + template_.head_max) / 2;
  const double cx = crop.left + crop.width * template_.centre_x, cy = crop.top + crop.height * template_.centre_y;
  imaging::Point oval[49];
  for (size_t i = 0; i < std::size(oval); ++i) {
    // The last of the 49 points has t = 2π, equal to the first, so the polyline closes.
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / (std::size(oval) - 1);
    oval[i] = at(cx + head * 0.37 * std::cos(t), cy + head / 2 * std::sin(t));
  }
  imaging::DrawPolyline(view, oval, kLineWidth, guide_ink);
  if (!worker_) return;

  // The faces found, in the coordinates of the newest result's view.
  if (view_ && view_->width > 0 && view_->height > 0) {
    const double fx = view.width / view_->width, fy = view.height / view_->height;
    const auto on_view = [&](face::PointF p) {
      return imaging::Point{static_cast<int>(std::lround(p.x * fx)), static_cast<int>(std::lround(p.y * fy))};
    };
    for (const face::Face& f : view_->faces) {
      // Faces narrower than the result's min_face are left unmarked.
      if (f.box.width < view_->min_face) continue;
      imaging::DrawOutline(view, on_view({f.eye_box.left, f.eye_box.top}),
                           on_view({f.eye_box.right(), f.eye_box.bottom()}), kLineWidth, kFaceInk);
      imaging::DrawLine(view, on_view(f.eyes[0]), on_view(f.eyes[1]), kLineWidth, kFaceInk);
    }
  }

  // What the operator has to do, along the bottom of the view; laid out by GDI once for
  // each state and size, drawn into the pixels at every frame.
  const SIZE words{view.width, std::min(std::max(form_.Scale(40), view.height / 8), view.height)};
  // Layout is redone only when the words or the band's size change.
  if (words_drawn_.text != words_ || words_drawn_.size.cx != words.cx || words_drawn_.size.cy != words.cy) {
    imaging::Raster<uint8_t> coverage = ui::TextCoverage(words, words_, font_.get(), ui::kCentre | ui::kMiddle);
    const imaging::Point covered = imaging::CropToCovered(coverage);
    words_drawn_ = {words_, words, std::move(coverage), covered};
  }
  // The cropped coverage goes back to its offset within the band at the bottom of the view.
  imaging::DrawCoverage(view, words_drawn_.coverage, {words_drawn_.at.x, view.height - words.cy + words_drawn_.at.y},
                        guide_ink);
}

}  // namespace eos
