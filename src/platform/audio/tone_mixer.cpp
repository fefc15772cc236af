#include "platform/audio/tone_mixer.h"

#include <algorithm>
#include <limits>

namespace quillop {

std::int64_t ToneMixer::frames_for(int milliseconds) {
  return milliseconds <= 0 ? 0 : std::int64_t{milliseconds} * kRate / 1000;
}

void ToneMixer::start() {
  std::lock_guard lock(mutex_);
  started_ = true;
}

void ToneMixer::shutdown() {
  {
    std::lock_guard lock(mutex_);
    started_ = false;
    for (const Playing& p : playing_) dropped_.push_back(p.voice);
    playing_.clear();
  }
  ended_.notify_all();
}

ToneMixer::Voice ToneMixer::add(int hertz, int milliseconds) {
  std::lock_guard lock(mutex_);
  if (!started_) return kNoVoice;
  const Voice voice = next_voice_++;
  const std::int64_t length = frames_for(milliseconds);
  // A tone too short to last one frame has ended as soon as it began.
  if (length > 0) playing_.push_back({voice, std::max(hertz, 0), length});
  return voice;
}

void ToneMixer::mix(std::int16_t* out, int frames) {
  bool any_ended = false;
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < frames; ++i) {
      std::int32_t sum = 0;
      for (Playing& p : playing_) {
        if (p.done == p.length) continue;
        // A linear ramp over the first and last few milliseconds, in halves of a frame so
        // that the first and last frames are as quiet as each other.
        const std::int64_t fade =
            std::max<std::int64_t>(1, std::min<std::int64_t>(kFadeFrames, p.length / 2));
        const std::int64_t ramp = std::min({2 * p.done + 1, 2 * (p.length - p.done) - 1, 2 * fade});
        const std::int64_t level = kAmplitude * ramp / (2 * fade);
        if (p.hertz > 0) sum += static_cast<std::int32_t>(2 * p.phase < kRate ? level : -level);
        p.phase = (p.phase + p.hertz) % kRate;
        ++p.done;
      }
      out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
          sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
    const auto ended = std::remove_if(playing_.begin(), playing_.end(),
                                      [](const Playing& p) { return p.done == p.length; });
    any_ended = ended != playing_.end();
    playing_.erase(ended, playing_.end());
  }
  if (any_ended) ended_.notify_all();
}

bool ToneMixer::playing(Voice voice) const {
  return std::any_of(playing_.begin(), playing_.end(),
                     [voice](const Playing& p) { return p.voice == voice; });
}

bool ToneMixer::wait(Voice voice) {
  std::unique_lock lock(mutex_);
  if (voice == kNoVoice || voice >= next_voice_) return false;
  ended_.wait(lock, [&] { return !playing(voice); });
  return std::find(dropped_.begin(), dropped_.end(), voice) == dropped_.end();
}

}  // namespace quillop
