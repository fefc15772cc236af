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

  // Starts a tone: with the next frame mixed, or, when `after` is a voice not yet mixed to
  // its end, at the very frame where that one ends, so that the two join without a gap.
  // kNoVoice if the mixer is shut down. A frequency of 0 or less is a rest of the same length.
  Voice add(int hertz, int milliseconds, Voice after = kNoVoice);
  // Writes the next `frames` frames of the sum of all voices playing (silence if none) and
  // moves them on.
  void mix(std::int16_t* out, int frames);
  // Blocks until what is left of `voice` to mix fits in the next kLeadBlocks calls to mix
  // (each taken to be as long as the last one), or it has been mixed to its end: true; or
  // until it was dropped: false. Returning that little early leaves the caller time to add
  // the voice that follows it, to start where it ends, before mixing gets there.
  bool wait(Voice voice);
  // A device asks for a block every 10 ms or so; a thread let go two blocks early has at
  // least one block's time to come back with its next tone, even on a busy machine.
  static constexpr int kLeadBlocks = 2;

 private:
  struct Playing {
    Voice voice;
    int hertz;
    std::int64_t start;      // the frame it starts at, counted from the first frame ever mixed
    std::int64_t length;     // in frames
    std::int64_t phase = 0;  // through the current period, in units of 1/kRate of a period
    bool released = false;   // its waiters may go: it ends within the lead
    std::int64_t end() const { return start + length; }
  };

  const Playing* find(Voice voice) const;
  // Whether what is left of p fits in the lead: its waiters may go.
  bool within_lead(const Playing& p) const { return p.end() <= mixed_ + kLeadBlocks * last_block_; }
  // Adds the voice's frames among out's, which start at frame `from`, to `sums`.
  static void mix_voice(Playing& p, std::int64_t from, std::vector<std::int32_t>& sums);

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool started_ = false;
  Voice next_voice_ = 1;
  std::vector<Playing> playing_;
  std::vector<Voice> dropped_;      // voices cut short by shutdown
  std::int64_t mixed_ = 0;          // frames mixed so far
  std::int64_t last_block_ = 0;     // frames the last call to mix wrote
  std::vector<std::int32_t> sums_;  // kept for its memory
};

}  // namespace quillop
