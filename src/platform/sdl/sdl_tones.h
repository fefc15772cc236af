// The tone generator on the desktop: one SDL audio device whose callback the ToneMixer fills.
//
// Binds: SDL2 audio. Supported: mono 16-bit at 48000 Hz in blocks of 1,024 frames, tones from
// any thread and from several at once, a thread's tones joined without a gap, two jingles
// started together sounding together; the device stopped in silence by a keeper thread.
// Without a device: every tone fails at once.
// Relies on: SDL2 taking the device's lock around every block it asks the callback for, so
// that the keeper, holding that lock in silence, stops the device's thread at its next
// block. SDL3 no longer does: there the device's thread would go on being fed silence, busy
// at rest. A test in tests/sdl_tones_test.cpp (TheDeviceAsksForNoBlockWhileItsLockIsHeld)
// fails on an SDL that does not keep the callback out while the lock is held.
#pragma once

#include <string>

#include "platform/api/devices.h"

namespace quillop {

// The real tone generator: one SDL audio device, opened once, whose mixer sums every tone
// playing at that moment. Lives for the whole process, so that a jingle thread still
// playing when the window closes never touches a destroyed object.
class SdlTones final : public ToneGenerator {
 public:
  static SdlTones& shared();

  // Opens the audio device; false if there is none (then every tone fails at once).
  bool open();
  // Closes the device; tones still playing end at once and report failure. It may be
  // opened again.
  void close();
  // Why the last open() failed, in one line for the player; empty after a success.
  std::string problem() const;
  // The audio driver and the device's format once open, for the start-up line.
  std::string describe() const;

  // Places the tone by MixerTones' rules (platform/audio/mixer_tones.h): a thread's first
  // tone by the loop's pass that started the thread, each next one where the last ends; returns
  // once what is left of it lies within the mixer's lead of 200 ms.
  bool play_tone(int hertz, int milliseconds) override;
  // Whether the device is stopped in silence: all it was given has been mixed, and it asks
  // for no block until a tone comes. For a test to wait on.
  bool resting() const;

  struct Impl;

 private:
  SdlTones();
  Impl* impl_;  // never freed: see above
};

}  // namespace quillop
