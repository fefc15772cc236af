// Tones summed sample by sample, and clamped. See tone_sheet.h.
#include "platform/audio/tone_sheet.h"

#include <algorithm>
#include <limits>

namespace quillop {

void add_tone(const SheetTone& tone, std::int64_t from, std::vector<std::int32_t>& sums) {
  if (tone.hertz <= 0) return;
  const std::int64_t to = from + std::int64_t(sums.size());
  // A linear ramp over the first and last few milliseconds, in halves of a frame so that
  // the first and last frames are as quiet as each other.
  const std::int64_t fade =
      std::max<std::int64_t>(1, std::min<std::int64_t>(kToneFadeFrames, tone.length / 2));
  for (std::int64_t t = std::max(tone.start, from); t < std::min(tone.end(), to); ++t) {
    const std::int64_t done = t - tone.start;
    const std::int64_t ramp = std::min({2 * done + 1, 2 * (tone.length - done) - 1, 2 * fade});
    const std::int64_t level = kToneAmplitude * ramp / (2 * fade);
    const std::int64_t phase = done * tone.hertz % kToneRate;
    sums[std::size_t(t - from)] +=
        static_cast<std::int32_t>(2 * phase < kToneRate ? level : -level);
  }
}

void clamp_to_samples(const std::vector<std::int32_t>& sums, std::int16_t* out) {
  for (std::size_t i = 0; i < sums.size(); ++i) {
    out[i] = static_cast<std::int16_t>(
        std::clamp<std::int32_t>(sums[i], std::numeric_limits<std::int16_t>::min(),
                                 std::numeric_limits<std::int16_t>::max()));
  }
}

std::vector<std::int16_t> mix_sheet(const std::vector<SheetTone>& tones, std::int64_t from,
                                    std::int64_t frames) {
  std::vector<std::int32_t> sums(std::size_t(std::max<std::int64_t>(frames, 0)), 0);
  for (const SheetTone& tone : tones) add_tone(tone, from, sums);
  std::vector<std::int16_t> samples(sums.size());
  clamp_to_samples(sums, samples.data());
  return samples;
}

}  // namespace quillop
