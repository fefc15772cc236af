// Threads and random numbers from the C++ standard library, the same on every desktop.
#pragma once

#include <chrono>
#include <optional>
#include <random>

#include "platform/api/devices.h"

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

// A standard engine seeded from the system's entropy source on every run.
class SystemRandom final : public RandomSource {
 public:
  SystemRandom();
  int uniform_int(int lo, int hi) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace quillop
