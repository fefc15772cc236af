// The tone generator over a sound device that may come and go: the device is opened when a
// tone asks for it, let go after a silence, and opened afresh for the next tone, so that a
// device that went away (pulled out, its server restarted) or came later serves the next
// jingle whole. Plain C++, no sound library: the backend's SoundDevice does the opening.
//
// Does: MixerTones' rules for placing tones; one open at a time, by the thread whose tone
// asks, never on a timer, so that at rest nothing wakes: no device is open and the keeper
// thread sleeps; one line for the player each time sound goes ("no sound: ...") and one when
// it comes back after that (an empty problem). Does not: look for a device while no tone is
// asked for, or bring back the tones cut when a device went away mid-jingle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/api/devices.h"
#include "platform/audio/mixer_tones.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/tone_mixer.h"

namespace quillop {

class DeviceTones final : public ToneGenerator {
 public:
  // What the player is told: "no sound: why" as sound goes, "" as it comes back.
  using News = std::function<void(const std::string& problem)>;

  // `start_latency` as ToneMixer's. The device outlives this.
  DeviceTones(SoundDevice& device, std::int64_t start_latency);
  ~DeviceTones() override;
  DeviceTones(const DeviceTones&) = delete;
  DeviceTones& operator=(const DeviceTones&) = delete;

  // Whom to tell when sound goes or comes back; called with the tones' lock held, from
  // whichever thread finds out.
  void tell(News news);
  // Sound is wanted from now on: opens the device now (false if there is none, and the
  // player is told) and again for any tone that finds it let go or gone.
  bool open();
  // Sound is over: every tone still playing ends at once and reports failure, and none is
  // played until open() is called again; the device is closed.
  void close();
  // Why the last open failed, in one line for the player; empty after a success.
  std::string problem() const;
  // Whether a device is open at the moment (not once let go in silence).
  bool device_open() const;

  // Opens the device first if it is let go or gone, and then as MixerTones.
  bool play_tone(int hertz, int milliseconds) override;

 private:
  // With the lock held: whether the open device takes tones, letting it go if it does not
  // (gone, or closed while an open or a placing held the lock).
  bool usable_locked();
  bool open_locked();
  void let_go_locked();
  void say(const std::string& problem);
  void gone();
  void keep();

  SoundDevice& device_;
  ToneMixer mixer_;
  MixerTones tones_{mixer_};
  mutable std::mutex mutex_;  // one open, close or placing at a time; guards what follows
  std::condition_variable opened_;
  News news_;
  std::string problem_;
  bool open_ = false;
  unsigned openings_ = 0;     // so that the keeper knows the opening it watched
  bool silent_told_ = false;  // the player was told that sound went, not yet that it is back
  bool ending_ = false;
  std::atomic<bool> wanted_ = false;
  std::atomic<bool> gone_ = false;  // the open device went away
  std::thread keeper_;              // lets the device go in silence, or once it is gone
};

}  // namespace quillop
