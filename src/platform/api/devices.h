// What the game needs of the machine besides its window: tones, detached threads and random
// numbers, each behind an interface that every platform provides.
#pragma once

#include <functional>

namespace quillop {

// Plays tones. May be called from any thread, and from several at once.
class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  // Plays one tone and returns once it has ended: true, or false at once if it cannot play.
  // A tone the same thread plays next follows it without a pause.
  virtual bool play_tone(int hertz, int milliseconds) = 0;
};

// Starts work on a thread of its own that nobody waits for and that does not keep the
// program alive. Never throws: work that cannot get a thread is dropped, unrun.
class ThreadLauncher {
 public:
  virtual ~ThreadLauncher() = default;
  virtual void start_detached(std::function<void()> work) = 0;
};

// Uniformly distributed whole numbers, a different sequence on every run.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number from lo to hi, both included; lo <= hi.
  virtual int uniform_int(int lo, int hi) = 0;
};

// What the game needs of the machine besides its window.
struct Devices {
  ToneGenerator& tones;
  ThreadLauncher& threads;
  RandomSource& random;
};

}  // namespace quillop
