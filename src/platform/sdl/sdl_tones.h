// The tone generator on the desktop: SDL's default audio device, fed by the ToneMixer, opened
// when a tone asks for it and let go after a silence (DeviceTones), so that a device that
// went away or came later (its sound server restarted, a headset plugged back) serves the
// next jingle.
//
// Binds: SDL2 audio. Supported: mono 16-bit at 48000 Hz in blocks of 1,024 frames, tones from
// any thread and from several at once, a thread's tones joined without a gap, two jingles
// started together sounding together; no device open at rest. A device that goes away while
// open (SDL marks it so) cuts the tones it plays. Without a device: every tone fails at once.
#pragma once

#include <functional>
#include <string>

#include "platform/api/devices.h"

namespace quillop {

// The real tone generator. Lives for the whole process, so that a jingle thread still
// playing when the window closes never touches a destroyed object.
class SdlTones final : public ToneGenerator {
 public:
  static SdlTones& shared();

  // As DeviceTones' (platform/audio/device_tones.h): sound wanted from now on, and the device
  // opened now; false if there is none (the player is told through `tell`).
  bool open();
  // Sound is over: tones still playing end at once and report failure. It may be opened again.
  void close();
  // Whom to tell when sound goes ("no sound: ...") or comes back ("").
  void tell(std::function<void(const std::string& problem)> news);
  // Why the last open failed, in one line for the player; empty after a success.
  std::string problem() const;
  // Whether the device is open at the moment, not let go in silence.
  bool device_open() const;
  // The audio driver and the device's format, for the start-up line.
  std::string describe() const;

  // Places the tone by MixerTones' rules (platform/audio/mixer_tones.h), opening the device
  // first where it is let go or gone.
  bool play_tone(int hertz, int milliseconds) override;

  struct Impl;

 private:
  SdlTones();
  Impl* impl_;  // never freed: see above
};

}  // namespace quillop
