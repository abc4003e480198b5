// A lock with a wake-up, for handing work from one thread to another: lock() and unlock()
// as a mutex's (std::unique_lock and std::lock_guard take it), Wait() while holding it,
// WakeOne() from the other side. The standard library's is the default. Under Wine its
// wake-up of a sleeping thread is a call to the Wine server; the Windows layer has one
// that Wine keeps off the server (win/slim_monitor.h), for a hand-off at every frame.
#pragma once

#include <memory>

namespace eos {

class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;
  // With the lock held: gives it up until a WakeOne (or a spurious wake-up) and holds it
  // again on return. Callers wait in a loop on their own condition.
  virtual void Wait() = 0;
  virtual void WakeOne() = 0;
};

std::unique_ptr<Monitor> StandardMonitor();

}  // namespace eos
