// The game's tones summed into a block of samples: the one mixing code of every platform.
// The desktop's ToneMixer sums the voices playing into each block its device asks for; the
// page sums the tones one pass of its loop places into one sheet that the browser plays.
// Plain C++, no sound library.
#pragma once

#include <cstdint>
#include <vector>

namespace quillop {

// The tones' shape: square waves at a quarter of full scale, fading in and out over 3 ms so
// that they never click, in a stream of 48,000 frames a second.
inline constexpr int kToneRate = 48000;
inline constexpr int kToneAmplitude = 8192;
inline constexpr int kToneFadeFrames = kToneRate * 3 / 1000;

// The frames a tone of `milliseconds` lasts: none for 0 or less.
constexpr std::int64_t tone_frames(int milliseconds) {
  return milliseconds <= 0 ? 0 : std::int64_t{milliseconds} * kToneRate / 1000;
}

// A tone on a stream's frames: `length` frames from frame `start`; a rest where `hertz` is 0
// or less.
struct SheetTone {
  int hertz = 0;
  std::int64_t start = 0;
  std::int64_t length = 0;
  std::int64_t end() const { return start + length; }
};

// Adds the samples of `tone` that fall among the frames of `sums`, which start at frame
// `from`. A tone's wave follows from the frames since its start alone, so that a tone summed
// from its middle on is in step with its twin summed whole.
void add_tone(const SheetTone& tone, std::int64_t from, std::vector<std::int32_t>& sums);

// The sums as signed 16-bit samples, clamped to their range, into `out` (as many).
void clamp_to_samples(const std::vector<std::int32_t>& sums, std::int16_t* out);

// The `frames` frames from frame `from` of the sum of `tones`, clamped as above.
std::vector<std::int16_t> mix_sheet(const std::vector<SheetTone>& tones, std::int64_t from,
                                    std::int64_t frames);

}  // namespace quillop
