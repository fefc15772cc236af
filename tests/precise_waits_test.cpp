#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/system/os.h"

namespace quillop {
namespace {

using namespace std::chrono_literals;

// The event loop sleeps out the last stretch before each tick here; a wake-up before the
// deadline would run a tick early and speed the game up. The waits reach from a deadline
// already passed to several milliseconds ahead, through the fractions of a millisecond where
// a system's timer hands the rest of the wait over to yielding, and just either side of them.
TEST(PreciseWaits, NeverWakesBeforeTheDeadline) {
  os::PreciseWaits waits;
  for (const auto ahead : {-1000us, 0us, 1us, 100us, 500us, 799us, 800us, 801us, 999us, 1000us,
                           1300us, 1999us, 2000us, 5999us}) {
    for (int round = 0; round < 3; ++round) {
      const auto deadline = os::Clock::now() + ahead;
      waits.sleep_until(deadline);
      EXPECT_GE(os::Clock::now(), deadline) << "ahead " << ahead.count() << " us";
    }
  }
}

// A coarse timer would round each sleep up to 15.6 ms on Windows and halve the pace. Every
// Windows the game is tested on (10 1803 and later, Wine) grants the high-resolution timer.
TEST(PreciseWaits, AsksTheSystemForItsPreciseTimer) {
  const os::PreciseWaits waits;
  const std::string how = waits.how();
#ifdef _WIN32
  EXPECT_EQ(how, "high-resolution waitable timer");
#else
  EXPECT_EQ(how, "timer slack of 1 us");
#endif
}

}  // namespace
}  // namespace quillop
