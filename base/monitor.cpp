/*
 * The standard library's Monitor: lock and unlock drive one mutex, and Wait sleeps under that
 * mutex on a condition variable that WakeOne signals.
 */
#include "base/monitor.h"

#include <condition_variable>
#include <mutex>

namespace eos {

namespace {

class Standard final : public Monitor {
 public:
  void lock() override { mutex_.lock(); }
  void unlock() override { mutex_.unlock(); }
  void Wait() override {
    // Adopts the lock the caller already holds so wait() can give it up and retake it; without the
    // release() below, this guard would unlock it on return.
    std::unique_lock lock(mutex_, std::adopt_lock);
    wake_.wait(lock);
    lock.release();  // still held, as the caller held it
  }
  void WakeOne() override { wake_.notify_one(); }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace

std::unique_ptr<Monitor> StandardMonitor() { return std::make_unique<Standard>(); }

}  // namespace eos
