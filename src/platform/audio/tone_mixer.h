// The tones' mixer, shared by every sound backend that is handed blocks of samples to fill:
// square waves summed into one stream, and the timing that joins a thread's tones without a
// gap. Plain C++, no sound library.
#pragma once

#include <chrono>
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
//
// A tone that follows no other starts at the frame for the moment it was asked for, plus a
// fixed latency: the mixer keeps a steady mapping from the clock to its frames, set by the
// device's calls to mix, so that tones asked for at the same moment start on the same frame
// and tones asked for a few milliseconds apart start those milliseconds apart, whichever
// block the device happens to be taking in between.
class ToneMixer {
 public:
  using Voice = std::uint64_t;
  using Clock = std::chrono::steady_clock;
  static constexpr Voice kNoVoice = 0;

  static constexpr int kRate = 48000;
  static constexpr int kAmplitude = 8192;  // a quarter of full scale
  static constexpr int kFadeFrames = kRate * 3 / 1000;

  // A new mixer is shut down: it takes tones only once started. `start_latency` frames lie
  // between the moment a tone is asked for and its first frame: at least one device block,
  // so that the frame is still to be mixed when the device has just taken a block. With 0,
  // a tone starts with the next frame mixed.
  explicit ToneMixer(std::int64_t start_latency = 0) : start_latency_(start_latency) {}
  ToneMixer(const ToneMixer&) = delete;
  ToneMixer& operator=(const ToneMixer&) = delete;

  // The frames a tone of `milliseconds` lasts.
  static std::int64_t frames_for(int milliseconds);

  // Starts taking tones.
  void start();
  // Stops taking tones and drops those still playing; everyone waiting for one wakes and
  // hears that it did not play to its end.
  void shutdown();

  // Starts a tone: at the frame for `asked` plus the start latency (never before the next
  // frame mixed), or, when `after` is a voice not yet mixed to its end, at the very frame
  // where that one ends, so that the two join without a gap (with the next frame mixed, if
  // that one has been mixed to its end already). kNoVoice if the mixer is shut
  // down. A frequency of 0 or less is a rest of the same length.
  Voice add(int hertz, int milliseconds, Voice after = kNoVoice,
            Clock::time_point asked = Clock::now());
  // Writes the next `frames` frames of the sum of all voices playing (silence if none) and
  // moves them on; `now` is when the device asked for them.
  void mix(std::int16_t* out, int frames, Clock::time_point now = Clock::now());
  // The frame a voice starts at, counted from the first frame ever mixed; -1 once it is
  // mixed to its end or unknown.
  std::int64_t start_of(Voice voice) const;
  // Blocks until what is left of `voice` to mix fits in the next kLeadBlocks calls to mix
  // (each taken to be as long as the last one), or it has been mixed to its end: true; or
  // until it was dropped: false. Returning that little early leaves the caller time to add
  // the voice that follows it, to start where it ends, before mixing gets there.
  bool wait(Voice voice);
  // A device asks for a block every 21 ms (1,024 frames); a thread let go two blocks early
  // has at least one block's time to come back with its next tone, even on a busy machine.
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
  // Keeps the clock's mapping to frames, or sets it afresh where the device's calls have
  // strayed from it by more than a block (a start, a stall, drift).
  void follow_clock(Clock::time_point now, int frames);
  // The frame that is due to be heard at `t`, by that mapping.
  std::int64_t frame_at(Clock::time_point t) const;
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
  const std::int64_t start_latency_;
  bool anchored_ = false;          // whether the device has mixed yet
  Clock::time_point anchor_time_;  // when the device asked for...
  std::int64_t anchor_frame_ = 0;  // ...this frame
};

}  // namespace quillop
