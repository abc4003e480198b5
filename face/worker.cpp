/*
 * FaceWorker runs face detection on a thread of its own over a one-frame slot. Offer swaps the
 * caller's luma into the slot, replacing any frame not yet taken. Run swaps the slot into its work
 * buffer, detects without the lock, and swaps the result into result_, which Take swaps out. The
 * monitor guards all shared fields. Run first calls the prepare function, and a failure ends the
 * thread in the failed phase. WorkWithModel builds the prepare, detect and model functions over
 * shared state that reads the model from a file unless one is given.
 */
#include "face/worker.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace eos::face {

FaceWorker::FaceWorker(Detect detect, Notify notify, Prepare prepare, std::unique_ptr<Monitor> monitor)
    : detect_(std::move(detect)),
      notify_(std::move(notify)),
      prepare_(std::move(prepare)),
      monitor_(monitor ? std::move(monitor) : StandardMonitor()) {}

FaceWorker::~FaceWorker() { Stop(); }

bool FaceWorker::Start(std::string& error) {
  std::lock_guard lock(*monitor_);
  // A stopped worker cannot start again, while a second Start on a running worker succeeds without
  // doing anything.
  if (stopping_) {
    error = "face worker already stopped";
    return false;
  }
  if (running_) return true;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    error = std::string("face worker thread not started: ") + e.what();
    return false;
  }
  // Running is set only once the thread exists.
  running_ = true;
  return true;
}

void FaceWorker::Offer(imaging::Plane& luma, Orientation shown) noexcept {
  {
    std::lock_guard lock(*monitor_);
    // Frames are refused while not running, while stopping or after a failed preparation, and the
    // caller keeps its own buffer.
    if (!running_ || stopping_ || phase_ == Phase::kFailed) return;
    ++counts_.offered;
    if (waiting_) ++counts_.replaced;
    // The caller gets back whatever the slot held: the replaced frame, or the buffer Run last left
    // there. Buffers therefore circulate without copies.
    std::swap(slot_.luma, luma);
    slot_.shown = shown;
    // Frames are numbered by the offer count, so the third offer is frame 3.
    slot_.number = counts_.offered;
    waiting_ = true;
  }
  monitor_->WakeOne();
}

bool FaceWorker::Take(FrameResult& out) {
  std::lock_guard lock(*monitor_);
  if (!has_result_) return false;
  // The caller's old result goes back into result_, so its buffers are reused.
  std::swap(out, result_);
  has_result_ = false;
  return true;
}

void FaceWorker::Forget() noexcept {
  std::lock_guard lock(*monitor_);
  waiting_ = false;
  has_result_ = false;
  // After 5 offers, a result for frame 5 still in detection is dropped, and frame 6 is kept.
  forgotten_ = counts_.offered;
}

void FaceWorker::Stop() noexcept {
  {
    std::lock_guard lock(*monitor_);
    stopping_ = true;
    // A pending frame is dropped. The thread is woken outside the lock and then joined, so it
    // never outlives the worker.
    waiting_ = false;
  }
  monitor_->WakeOne();
  if (thread_.joinable()) thread_.join();
}

FaceWorker::Phase FaceWorker::phase(std::string* error) const {
  std::lock_guard lock(*monitor_);
  if (error) *error = failure_;
  return phase_;
}

FaceWorker::Counts FaceWorker::counts() const {
  std::lock_guard lock(*monitor_);
  return counts_;
}

namespace {

// An error text that cannot throw: out of memory leaves it empty.
void SetError(std::string& error, const char* text) noexcept {
  try {
    error = text;
  } catch (...) {
    error.clear();
  }
}

}  // namespace

void FaceWorker::DetectInto(const Slot& work, FrameResult& result) noexcept {
  result.error.clear();
  try {
    const imaging::Plane& luma = work.luma;
    // The detector sees the plane's samples in place. A false answer or an exception leaves the
    // error text and an empty face list.
    if (detect_({luma.width, luma.height, luma.stride, luma.samples.data()}, work.shown, result.faces, result.error))
      return;
  } catch (const std::exception& e) {
    SetError(result.error, e.what());
  } catch (...) {
    SetError(result.error, "face detection failed");
  }
  result.faces.faces.clear();
}

bool FaceWorker::Ready() noexcept {
  std::string error;
  bool ready = false;
  try {
    // Without a prepare function the worker counts as ready.
    ready = !prepare_ || prepare_(error);
  } catch (const std::exception& e) {
    SetError(error, e.what());
  } catch (...) {
    SetError(error, "face detection not prepared");
  }
  std::lock_guard lock(*monitor_);
  phase_ = ready ? Phase::kReady : Phase::kFailed;
  if (!ready) {
    std::swap(failure_, error);
    // A frame offered during preparation is dropped once preparation fails.
    waiting_ = false;
  }
  return ready;
}

void FaceWorker::Run() noexcept {
  if (!Ready()) return;
  // The frame in work; swapped with the slot so that both keep their buffers.
  Slot work;
  FrameResult result;
  std::unique_lock lock(*monitor_);
  for (;;) {
    while (!stopping_ && !waiting_) monitor_->Wait();
    if (stopping_) return;
    std::swap(work, slot_);
    waiting_ = false;
    // Detection runs unlocked, so Offer and Take are not blocked by it.
    lock.unlock();

    result.number = work.number;
    DetectInto(work, result);

    lock.lock();
    // Discarded results are counted as detected too.
    ++counts_.detected;
    // A forgotten frame's result is dropped, and the lock is still held for the next wait.
    if (result.number <= forgotten_) continue;
    // An untaken older result is overwritten, and its buffers come back for the next frame.
    std::swap(result_, result);
    has_result_ = true;
    if (notify_) {
      // The notice runs unlocked, so it may call Take.
      lock.unlock();
      try {
        notify_();
      } catch (...) {
        // The owner's notice is a wake-up only; the result waits for Take all the same.
      }
      lock.lock();
    }
  }
}

ModelWork WorkWithModel(std::shared_ptr<const FaceModel> model, std::filesystem::path path) {
  struct State {
    std::filesystem::path path;
    std::mutex mutex;  // guards `model`, which the preparation sets on the worker thread
    std::shared_ptr<const FaceModel> model;
    std::optional<FaceFinder> finder;  // the worker thread's alone, made by the preparation
    FrameScratch scratch;
  };
  auto state = std::make_shared<State>();
  state->path = std::move(path);
  // A given model spares the preparation from reading the file.
  state->model = std::move(model);
  const auto prepare = [state](std::string& error) {
    std::shared_ptr<const FaceModel> read;
    {
      std::lock_guard lock(state->mutex);
      read = state->model;
    }
    if (!read && !(read = FaceModel::FromFile(state->path, error))) return false;
    // The finder is made on the worker thread. The detect function relies on it, and Run calls
    // detect only after a successful preparation.
    state->finder.emplace(read);
    std::lock_guard lock(state->mutex);
    state->model = std::move(read);
    return true;
  };
  const auto detect = [state](const GreyView& frame, Orientation shown, FrameFaces& out, std::string& error) {
    return FindInFrame(*state->finder, frame, shown, kWorkingLongSide, state->scratch, out, error);
  };
  // Answers null until the preparation has stored a model.
  const auto loaded = [state] {
    std::lock_guard lock(state->mutex);
    return state->model;
  };
  return {prepare, detect, loaded};
}

}  // namespace eos::face
