// The passes of an event loop, each stamped as it begins: a number of its own and the moment.
// Work that a pass hands to a thread of its own carries the pass's stamp (ThreadLauncher's
// contract, platform/api/devices.h), so that what one pass starts is placed by that pass, not
// by when each thread got going: two deaths of one tick start two jingles on one frame,
// however late the machine runs the second thread. Plain C++; every loop (the SDL window, the
// page, the tests' virtual window) begins its passes through its TimerQueue.
#pragma once

#include <chrono>
#include <cstdint>

namespace quillop {

struct PassStamp {
  using Clock = std::chrono::steady_clock;

  // Counts up from 1 across the process, one a pass; 0 where no pass is known.
  std::uint64_t number = 0;
  Clock::time_point at{};

  // Begins a pass on the calling thread, the loop's, stamped `at`.
  static PassStamp begin(Clock::time_point at);
  // The calling thread's stamp: on a loop's thread, the pass running; on a thread a launcher
  // started, the pass that started it; elsewhere none, and the moment of asking.
  static PassStamp current();
  // Makes the calling thread, just started by a launcher, carry `stamp`.
  static void carry(const PassStamp& stamp);
};

}  // namespace quillop
