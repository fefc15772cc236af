// The tones' mixer: voices by start frame, summed block by block. See tone_mixer.h.
#include "platform/audio/tone_mixer.h"

#include <algorithm>
#include <utility>

namespace quillop {

bool ToneMixer::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void ToneMixer::start() {
  std::lock_guard lock(mutex_);
  started_ = true;
  idle_told_ = false;
  anchored_ = false;
  quiet_from_ = mixed_;
}

void ToneMixer::shutdown() {
  {
    std::lock_guard lock(mutex_);
    started_ = false;
    cut_below_ = next_voice_;
    playing_.clear();
  }
  ended_.notify_all();
  idle_changed_.notify_all();
  settled_.notify_all();
}

std::int64_t ToneMixer::first_frame(const PassStamp& pass) {
  std::lock_guard lock(mutex_);
  return passes_.frame_for(pass, [&] {
    if (start_latency_ <= 0) return mixed_;
    return std::max(mixed_, frame_at(pass.at) + start_latency_);
  });
}

ToneMixer::Voice ToneMixer::add_at(int hertz, int milliseconds, std::int64_t start) {
  std::lock_guard lock(mutex_);
  // The calling thread has placed its tone, or been refused: either way its pass holds
  // nothing back for it any more. Settled under the lock, so that mixing sees the tone and
  // the settling together.
  PassStamp::settle();
  settled_.notify_all();
  if (!started_) return kNoVoice;
  const Voice voice = next_voice_++;
  // Even a tone too short to last one frame is kept until mixing passes it, so that its
  // waiter is let go by the same rule as any other's.
  playing_.push_back({voice, {std::max(hertz, 0), start, tone_frames(milliseconds)}});
  idle_told_ = false;
  return voice;
}

ToneMixer::Voice ToneMixer::add(int hertz, int milliseconds) {
  return add_at(hertz, milliseconds, mixed());
}

void ToneMixer::follow_clock(Clock::time_point now, int frames) {
  const auto strayed =
      now - anchor_time_ -
      std::chrono::nanoseconds((mixed_ - anchor_frame_) * 1'000'000'000 / kToneRate);
  const auto block = std::chrono::nanoseconds(std::int64_t{frames} * 1'000'000'000 / kToneRate);
  if (anchored_ && strayed <= block && strayed >= -block) return;
  anchored_ = true;
  anchor_time_ = now;
  anchor_frame_ = mixed_;
}

std::int64_t ToneMixer::frame_at(Clock::time_point t) const {
  if (!anchored_) return mixed_;
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(t - anchor_time_);
  return anchor_frame_ + since.count() * kToneRate / 1'000'000'000;
}

std::int64_t ToneMixer::mixed() const {
  std::lock_guard lock(mutex_);
  return mixed_;
}

void ToneMixer::hold_for_passes(std::unique_lock<std::mutex>& lock, int frames) {
  const std::int64_t to = mixed_ + std::max(frames, 0);
  if (!passes_.holding_back(to)) return;
  // Rare: a thread of a pass whose tones begin in this block has not placed its first tone.
  // The device waits (what it plays is late, never wrong), and gives up on a thread that takes
  // longer than kSettleWait: that one loses the head of its tone and sounds on in step.
  const auto until = Clock::now() + kSettleWait;
  while (started_ && passes_.holding_back(to) && Clock::now() < until)
    settled_.wait_for(lock, std::chrono::milliseconds(1));
  passes_.release_before(to);
}

void ToneMixer::mix(std::int16_t* out, int frames, Clock::time_point now) {
  bool wake = false;
  {
    std::unique_lock lock(mutex_);
    hold_for_passes(lock, frames);
    follow_clock(now, frames);
    sums_.assign(std::size_t(std::max(frames, 0)), 0);
    for (const Playing& p : playing_) add_tone(p.tone, mixed_, sums_);
    clamp_to_samples(sums_, out);
    mixed_ += std::max(frames, 0);
    const auto ended = std::remove_if(playing_.begin(), playing_.end(),
                                      [this](const Playing& p) { return p.end() <= mixed_; });
    wake = ended != playing_.end();
    playing_.erase(ended, playing_.end());
    for (Playing& p : playing_) {
      if (p.released || !within_lead(p)) continue;
      p.released = true;
      wake = true;
    }
    if (!playing_.empty()) quiet_from_ = mixed_;
    if (playing_.empty() && !idle_told_ && mixed_ - quiet_from_ >= kIdleFrames) {
      idle_told_ = true;
      idle_changed_.notify_all();
    }
  }
  if (wake) ended_.notify_all();
}

bool ToneMixer::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_changed_.wait(lock, [this] { return !started_ || (idle_told_ && playing_.empty()); });
  return started_;
}

bool ToneMixer::retire_if_idle() {
  {
    std::lock_guard lock(mutex_);
    if (!started_ || !playing_.empty()) return false;
    started_ = false;
    cut_below_ = next_voice_;
  }
  idle_changed_.notify_all();
  settled_.notify_all();
  return true;
}

const ToneMixer::Playing* ToneMixer::find(Voice voice) const {
  const auto found = std::find_if(playing_.begin(), playing_.end(),
                                  [voice](const Playing& p) { return p.voice == voice; });
  return found == playing_.end() ? nullptr : &*found;
}

ToneMixer::Playing* ToneMixer::find(Voice voice) {
  return const_cast<Playing*>(std::as_const(*this).find(voice));
}

bool ToneMixer::wait(Voice voice) {
  std::unique_lock lock(mutex_);
  if (voice < cut_below_ || voice >= next_voice_) return false;
  const auto counted = [this, voice](int by) {
    if (Playing* p = find(voice)) p->waiters += by;
  };
  counted(+1);
  ended_.wait(lock, [&] {
    const Playing* p = find(voice);
    return voice < cut_below_ || !p || within_lead(*p);
  });
  counted(-1);
  return voice >= cut_below_;
}

int ToneMixer::blocked() const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const Playing& p : playing_)
    if (!within_lead(p)) count += p.waiters;
  return count;
}

}  // namespace quillop
