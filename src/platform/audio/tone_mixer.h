#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quillop {

// Sums every tone playing at the moment into one stream of sound: mono, signed 16-bit,
// 48000 frames a second. Each tone is a square wave at a quarter of full scale that fades in
// and out over 3 ms so that it never clicks; voices played together add up, clamped to the
// sample range. Safe to use from any thread: the sound device's thread mixes while the
// game's threads add tones and wait for them.
class ToneMixer {
 public:
  using Voice = std::uint64_t;
  static constexpr Voice kNoVoice = 0;

  static constexpr int kRate = 48000;
  static constexpr int kAmplitude = 8192;  // a quarter of full scale
  static constexpr int kFadeFrames = kRate * 3 / 1000;

  // A new mixer is shut down: it takes tones only once started.
  ToneMixer() = default;
  ToneMixer(const ToneMixer&) = delete;
  ToneMixer& operator=(const ToneMixer&) = delete;

  // The frames a tone of `milliseconds` lasts.
  static std::int64_t frames_for(int milliseconds);

  // Starts taking tones.
  void start();
  // Stops taking tones and drops those still playing; everyone waiting for one wakes and
  // hears that it did not play to its end.
  void shutdown();

  // Starts a tone; kNoVoice if the mixer is shut down. A frequency of 0 or less is a rest
  // of the same length.
  Voice add(int hertz, int milliseconds);
  // Writes the next `frames` frames of the sum of all voices playing (silence if none) and
  // moves them on.
  void mix(std::int16_t* out, int frames);
  // Blocks until `voice` has been mixed to its end (true) or was dropped (false).
  bool wait(Voice voice);

 private:
  struct Playing {
    Voice voice;
    int hertz;
    std::int64_t length;  // in frames
    std::int64_t done = 0;
    std::int64_t phase = 0;  // through the current period, in units of 1/kRate of a period
  };

  bool playing(Voice voice) const;

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool started_ = false;
  Voice next_voice_ = 1;
  std::vector<Playing> playing_;
  std::vector<Voice> dropped_;  // voices cut short by shutdown
};

}  // namespace quillop
