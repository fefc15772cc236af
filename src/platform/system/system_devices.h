// Threads and random numbers from the C++ standard library, the same on every desktop.
#pragma once

#include <chrono>
#include <optional>

#include "platform/api/devices.h"
#include "platform/random/seeded_random.h"

namespace quillop {

// Detached std::threads. Work the system will not give a thread to (a process or thread
// limit reached, no memory for its stack) is dropped without a word: for the game, a jingle
// that is not heard, as any other that fails.
// Each thread knows the moment it was asked for (started_at), so that what two threads
// started together do (two jingles) can be placed together, however long each took to run.
class SystemThreads final : public ThreadLauncher {
 public:
  void start_detached(std::function<void()> work) override;
  // On a thread this launcher started: when start_detached was called for it; else nothing.
  static std::optional<std::chrono::steady_clock::time_point> started_at();
};

// The shared engine seeded from the system's entropy source on every run.
class SystemRandom final : public SeededRandom {
 public:
  SystemRandom();
};

}  // namespace quillop
