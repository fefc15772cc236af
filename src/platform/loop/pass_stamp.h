// The passes of an event loop, each stamped as it begins: a number of its own and the moment.
// Work that a pass hands to a thread of its own carries the pass's stamp (what every
// ThreadLauncher must carry to its work, platform/api/devices.h), so that what one pass
// starts is placed by that pass, not by when each thread got going: two deaths of one tick
// start two jingles on one frame, however late the machine runs the second thread. Plain
// C++; every loop (the SDL window, the page, the tests' virtual window) begins its passes
// through its TimerQueue.
//
// A stamp also counts the threads its pass has started that have not yet settled: placed
// their first tone, or ended without one. A sound device's mixer holds back the frame where
// a pass's tones begin until that count is 0, so that a thread slow to get going still sounds
// with its twin, from the first sample on.
#pragma once

#include <chrono>
#include <cstdint>

namespace quillop {

struct PassStamp {
  using Clock = std::chrono::steady_clock;

  // Counts up from 1 across the process, one a pass; 0 where no pass is known.
  std::uint64_t number = 0;
  Clock::time_point at{};

  // Whether every thread this pass started has settled; true for no pass, and for a pass so
  // long gone that its count has been given to a later one.
  bool settled() const;

  // No pass, asked for at `at`.
  static PassStamp none(Clock::time_point at) { return PassStamp{0, at}; }
  // Begins a pass on the calling thread, the loop's, stamped `at`.
  static PassStamp begin(Clock::time_point at);
  // The calling thread's stamp: on a loop's thread, the pass running; on a thread a launcher
  // started, the pass that started it; elsewhere none, and the moment of asking.
  static PassStamp current();

  // For a launcher, on the loop's thread: the stamp that the thread about to start carries,
  // counted among its pass's unsettled threads. A launch that fails is given back through
  // settle_launch.
  static PassStamp launching();
  static void settle_launch(const PassStamp& stamp);
  // On the new thread, first: makes it carry `stamp`, as a thread the stamp's pass started
  // (or, with `launched` false, as a loop's thread going back to its own pass).
  static void carry(const PassStamp& stamp, bool launched = true);
  // The calling thread has placed what its pass places together (its first tone), or never
  // will: it settles, once; later calls do nothing. Launchers call it as the work ends.
  static void settle();
};

}  // namespace quillop
