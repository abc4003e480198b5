// The hand-off monitors, the standard library's and the slim one, on the same work: turns
// passed back and forth between two threads, each side waiting for its own.
#include "win/slim_monitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace eos {
namespace {

struct MonitorKind {
  const char* name;
  std::function<std::unique_ptr<Monitor>()> make;
};

class Monitors : public ::testing::TestWithParam<MonitorKind> {};

// Each side takes a turn only while it holds the lock and waits while the turn is the
// other's: a Wait that kept the lock, came back without it or missed a WakeOne shows as
// a turn taken twice, a count short of the end, or a hang the test's time limit ends.
TEST_P(Monitors, EveryTurnIsTakenOnceByTheSideWhoseTurnItIs) {
  const std::unique_ptr<Monitor> monitor = GetParam().make();
  Monitor& m = *monitor;
  constexpr int kTurns = 2000;
  int turn = 0;  // even: this thread's, odd: the other's
  int mine = 0, theirs = 0;
  std::thread other([&] {
    std::unique_lock lock(m);
    for (;;) {
      while (turn % 2 == 0 && turn < kTurns) m.Wait();
      if (turn >= kTurns) return;
      ++theirs;
      ++turn;
      m.WakeOne();
    }
  });
  {
    std::unique_lock lock(m);
    while (turn < kTurns) {
      while (turn % 2 == 1) m.Wait();
      if (turn >= kTurns) break;
      ++mine;
      ++turn;
      m.WakeOne();
    }
  }
  other.join();
  EXPECT_EQ(turn, kTurns);
  EXPECT_EQ(mine, kTurns / 2);
  EXPECT_EQ(theirs, kTurns / 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Monitors,
                         ::testing::Values(MonitorKind{"Standard", [] { return StandardMonitor(); }},
                                           MonitorKind{"Slim", [] { return std::make_unique<win::SlimMonitor>(); }}),
                         [](const auto& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace eos
