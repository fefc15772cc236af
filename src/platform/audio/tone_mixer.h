// The tones' mixer, shared by every sound backend that is handed blocks of samples to fill:
// square waves summed into one stream, placed on exact frames. Plain C++, no sound library.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/pass_frames.h"
#include "platform/audio/tone_sheet.h"
#include "platform/loop/pass_stamp.h"

namespace quillop {

// Sums every tone playing at the moment into one stream of sound: mono, signed 16-bit,
// 48000 frames a second. Each tone is a square wave at a quarter of full scale that fades in
// and out over 3 ms so that it never clicks; voices played together add up, clamped to the
// sample range. Safe to use from any thread: the sound device's thread mixes while the
// game's threads add tones and wait for them.
//
// Every tone is placed on a frame, counted from the first frame ever mixed, and sounds from
// there whenever it is added: one added late, after its first frames were mixed, loses them
// and plays the rest in step, as if it had been there all along. Where a tone starts is
// decided by who adds it, from two rules the mixer keeps:
//  - first_frame: the tones that one pass of the event loop starts begin on one frame, the
//    frame for the moment the pass began plus a fixed latency; the mixer keeps a steady
//    mapping from the clock to its frames, set by the device's calls to mix. That frame is
//    mixed only once every thread the pass started has placed its first tone (PassStamp's
//    count of unsettled threads): a thread the machine runs late makes the device wait, so
//    that it still sounds with its twin from the first sample on;
//  - a tone that follows another is placed where that one ends (MixerTones keeps each
//    thread's place), and wait lets the thread go well before that end is mixed.
class ToneMixer {
 public:
  using Voice = std::uint64_t;
  using Clock = std::chrono::steady_clock;
  static constexpr Voice kNoVoice = 0;

  // How long the device may wait, at most, for a thread of a pass to place its first tone
  // before the pass's frame is mixed (see first_frame).
  static constexpr std::chrono::milliseconds kSettleWait{200};
  // How long before its end is mixed a waiter on a tone is let go: time enough for any thread,
  // on any machine that can play the game, to come back and place the tone that follows.
  static constexpr std::int64_t kLeadFrames = kToneRate / 5;  // 200 ms

  // A new mixer is shut down: it takes tones only once started. `start_latency` frames lie
  // between the moment a pass began and the first frame of the tones it starts: at least one
  // device block, so that the frame is still to be mixed when the device has just taken a
  // block. With 0, the mixer keeps off the clock: a pass's tones start with the next frame
  // mixed after the first of them is asked for.
  explicit ToneMixer(std::int64_t start_latency = 0) : start_latency_(start_latency) {}
  ToneMixer(const ToneMixer&) = delete;
  ToneMixer& operator=(const ToneMixer&) = delete;

  // Whether it takes tones: started, and not shut down or retired since.
  bool started() const;
  // Starts taking tones, on a device that has not mixed yet: the clock's mapping to frames is
  // set afresh by its first block.
  void start();
  // Stops taking tones and cuts those still playing; everyone waiting for one wakes and
  // hears that it did not play to its end, and so does anyone who waits later on a voice
  // added before the cut (see wait).
  void shutdown();

  // The frame at which the tones that `pass` starts begin: the same for every call naming
  // that pass, never one already mixed when the first call was made. A stamp of no pass gets
  // the frame for its moment, as the first call of a pass does.
  std::int64_t first_frame(const PassStamp& pass);
  // Starts a tone at frame `start`; frames of it already mixed are lost, the rest sounds in
  // step. kNoVoice if the mixer is shut down. A frequency of 0 or less is a rest. The calling
  // thread settles with its pass (PassStamp::settle): its first tone is placed.
  Voice add_at(int hertz, int milliseconds, std::int64_t start);
  // Starts a tone with the next frame mixed.
  Voice add(int hertz, int milliseconds);
  // Writes the next `frames` frames of the sum of all voices playing (silence if none) and
  // moves them on; `now` is when the device asked for them.
  void mix(std::int16_t* out, int frames, Clock::time_point now = Clock::now());
  // Frames mixed so far: the next frame mixed.
  std::int64_t mixed() const;
  // Blocks until what is left of `voice` to mix lies within kLeadFrames, or it has been mixed
  // to its end: true; or until the mixer shuts down: false. False at once for a voice added
  // before the last shutdown, whether the shutdown cut it or it had ended by then (its
  // waiter is told that the mixer it played on is gone), and for kNoVoice.
  bool wait(Voice voice);
  // How many threads wait on a voice that is not yet within the lead: for a stand-in device
  // that mixes only once every thread has had its say.
  int blocked() const;

  // Letting the device go in silence, so that a game at rest costs nothing (DeviceTones):
  // blocks until nothing is placed and kIdleFrames of silence have been mixed since the last
  // tone ended: true; or until the mixer is shut down: false.
  bool wait_idle();
  // Stops taking tones if nothing is placed (true), as a shutdown that has nothing to cut, so
  // that the device can be let go in silence; false if a tone came in or it is shut down.
  bool retire_if_idle();
  // Silence mixed before the device may be let go: enough for what the device still holds
  // to be heard, and to keep it from being let go between the tones of one game.
  static constexpr std::int64_t kIdleFrames = kToneRate / 2;  // 500 ms

 private:
  struct Playing {
    Voice voice;
    SheetTone tone;
    bool released = false;  // its waiters have been woken: it ends within the lead
    int waiters = 0;        // threads in wait for it
    std::int64_t end() const { return tone.end(); }
  };

  const Playing* find(Voice voice) const;
  Playing* find(Voice voice);
  // Keeps the clock's mapping to frames, or sets it afresh where the device's calls have
  // strayed from it by more than a block (a start, a stall, drift).
  void follow_clock(Clock::time_point now, int frames);
  // The frame that is due to be heard at `t`, by that mapping.
  std::int64_t frame_at(Clock::time_point t) const;
  // Whether what is left of p fits in the lead: its waiters may go.
  bool within_lead(const Playing& p) const { return p.end() <= mixed_ + kLeadFrames; }
  // Waits, for at most kSettleWait, while a pass whose tones begin in the next `frames` frames
  // has threads that have not placed their first tone yet.
  void hold_for_passes(std::unique_lock<std::mutex>& lock, int frames);

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool started_ = false;
  Voice next_voice_ = 1;
  std::vector<Playing> playing_;
  // Every voice below this one was added before the last shutdown, which cut those still
  // playing: a waiter on any of them hears false. One number however often the mixer is
  // reopened, and no search.
  Voice cut_below_ = 1;
  std::int64_t mixed_ = 0;          // frames mixed so far
  std::vector<std::int32_t> sums_;  // kept for its memory
  const std::int64_t start_latency_;
  PassFrames passes_;
  std::condition_variable settled_;       // a thread settled with its pass
  std::condition_variable idle_changed_;  // fallen idle, or shut down
  std::int64_t quiet_from_ = 0;           // the frame where the last tone ended
  bool idle_told_ = false;                // wait_idle has been let go for this silence
  bool anchored_ = false;          // whether the device has mixed yet
  Clock::time_point anchor_time_;  // when the device asked for...
  std::int64_t anchor_frame_ = 0;  // ...this frame
};

}  // namespace quillop
