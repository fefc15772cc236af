#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/system/os.h"

namespace quillop {
namespace {

using namespace std::chrono_literals;

// The event loop sleeps out the last stretch before each tick here; a wake-up before the
// deadline would run a tick early and speed the game up.
TEST(PreciseWaits, NeverWakesBeforeTheDeadline) {
  os::PreciseWaits waits;
  for (const auto ahead : {-1ms, 0ms, 1ms, 2ms, 5ms}) {
    for (const auto extra : {0us, 300us, 999us}) {
      const auto deadline = os::Clock::now() + ahead + extra;
      waits.sleep_until(deadline);
      EXPECT_GE(os::Clock::now(), deadline)
          << "ahead " << ahead.count() << " ms + " << extra.count() << " us";
    }
  }
}

// A coarse timer would round each sleep up to 15.6 ms on Windows and halve the pace.
TEST(PreciseWaits, AsksTheSystemForItsPreciseTimer) {
  const os::PreciseWaits waits;
  const std::string how = waits.how();
#ifdef _WIN32
  EXPECT_TRUE(how == "high-resolution waitable timer" || how == "1 ms timer period") << how;
#else
  EXPECT_EQ(how, "timer slack of 1 us");
#endif
}

}  // namespace
}  // namespace quillop
