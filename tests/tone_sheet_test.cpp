// The one mixing code of every platform: tones summed into a block, clamped, in step
// wherever a block begins.
#include "platform/audio/tone_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillop {
namespace {

TEST(ToneSheet, ToneSummedFromItsMiddleIsInStepWithItsTwinSummedWhole) {
  const SheetTone tone{523, 100, 4800};
  const std::vector<std::int16_t> whole = mix_sheet({tone}, 100, 4800);
  for (std::int64_t from : {101, 1337, 4899}) {
    SCOPED_TRACE(from);
    const std::vector<std::int16_t> tail = mix_sheet({tone}, from, 100 + 4800 - from);
    EXPECT_EQ(tail, std::vector<std::int16_t>(whole.begin() + (from - 100), whole.end()));
  }
}

TEST(ToneSheet, TonesOnOneFrameAreOneTwiceAsLoudAndClampAtFullScale) {
  const SheetTone tone{440, 0, 2400};
  const std::vector<std::int16_t> one = mix_sheet({tone}, 0, 2400);
  struct Case {
    int voices;
    int peak;  // the loudest sample, in step, away from the fades
  };
  for (const Case c : {Case{1, kToneAmplitude}, Case{2, 2 * kToneAmplitude}, Case{6, 32767}}) {
    SCOPED_TRACE(c.voices);
    const std::vector<std::int16_t> sum =
        mix_sheet(std::vector<SheetTone>(c.voices, tone), 0, 2400);
    EXPECT_EQ(sum[1000], one[1000] > 0 ? c.peak : -c.peak - (c.peak == 32767));
    if (c.voices == 2) {
      for (std::size_t i = 0; i < sum.size(); ++i) ASSERT_EQ(sum[i], 2 * one[i]) << i;
    }
  }
}

TEST(ToneSheet, RestsAndFramesOutsideATonesSpanAreSilent) {
  const std::vector<std::int16_t> out = mix_sheet({{0, 0, 960}, {880, 960, 960}}, 0, 2 * 960 + 480);
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i] != 0, i >= 960 && i < 2 * 960) << i;
  }
}

}  // namespace
}  // namespace quillop
