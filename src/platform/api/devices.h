// What the game needs of the machine besides its window: tones, detached threads and random
// numbers, each behind an interface that every platform provides.
#pragma once

#include <functional>

namespace quillop {

// Plays tones. May be called from any thread, and from several at once.
class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  // Places one tone (a frequency of 0 or less is a rest): true, or false if there is no sound
  // or it closed meanwhile, after which nothing this thread plays will sound. The tone this
  // thread asks for next, promptly once this returns (the desktop allows until 200 ms past
  // this one's end), starts at the very sample where this one ends; the first tone of work a
  // ThreadLauncher started begins on the frame of the pass that started it. Returns no later
  // than about the tone's end, maybe well before: no clock to time by.
  virtual bool play_tone(int hertz, int milliseconds) = 0;
};

// Starts work on a thread of its own that nobody waits for and that does not keep the
// program alive. Never throws: work that cannot get a thread is dropped, unrun.
// What a launcher must carry to the work, for the tones' promise above, where the work runs
// on another thread: the stamp of the pass that starts it (PassStamp::launching on the
// loop's thread, PassStamp::carry on the work's), and the work's settling with that pass
// (PassStamp::settle as it ends, or PassStamp::settle_launch where it cannot start); see
// platform/loop/pass_stamp.h. A launcher that runs the work at once within the pass (the
// page's) carries the pass by doing so.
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
