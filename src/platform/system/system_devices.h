// Threads and random numbers from the C++ standard library, the same on every desktop.
#pragma once

#include "platform/api/devices.h"
#include "platform/random/seeded_random.h"

namespace quillop {

// Detached std::threads. Work the system will not give a thread to (a process or thread
// limit reached, no memory for its stack) is dropped without a word: for the game, a jingle
// that is not heard, as any other that fails.
// Each thread carries the stamp of the loop's pass that started it (PassStamp::current() on
// the new thread), so that what one pass starts (two jingles) is placed together, however long
// each thread took to get going.
class SystemThreads final : public ThreadLauncher {
 public:
  void start_detached(std::function<void()> work) override;
};

// The shared engine seeded from the system's entropy source on every run.
class SystemRandom final : public SeededRandom {
 public:
  SystemRandom();
};

}  // namespace quillop
