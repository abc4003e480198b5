// The hand-off monitor on the system's slim reader/writer lock and condition variable:
// Wine runs both on futexes, so waking the other thread costs no call to its server.
#pragma once

#include <windows.h>

#include "base/monitor.h"

namespace eos::win {

class SlimMonitor final : public Monitor {
 public:
  void lock() override { AcquireSRWLockExclusive(&lock_); }
  void unlock() override { ReleaseSRWLockExclusive(&lock_); }
  void Wait() override { SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0); }
  void WakeOne() override { WakeConditionVariable(&wake_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
};

}  // namespace eos::win
