// The page's jingles as strands of tones on the audio clock.
#include "platform/web/tone_strands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quillop {
namespace {

// The death jingle's tones in frames at 48,000 a second: 70, 70, 70, 100 and 150 ms.
const std::vector<std::int64_t> kJingle{3360, 3360, 3360, 4800, 7200};

// A pass of the page's loop, as the loop would begin it.
PassStamp a_pass() {
  return PassStamp::begin(PassStamp::Clock::now());
}

// Plays the jingle as a strand started in `pass`, with the clock allowing `earliest`; the
// start of each tone.
std::vector<std::int64_t> play_jingle(ToneStrands& strands, const PassStamp& pass,
                                      std::int64_t earliest) {
  std::vector<std::int64_t> starts;
  strands.run_as_strand([&] {
    for (std::int64_t frames : kJingle) starts.push_back(strands.place(pass, earliest, frames));
  });
  return starts;
}

TEST(ToneStrands, AJinglesTonesJoinBackToBackFromTheEarliestFrame) {
  ToneStrands strands;
  EXPECT_EQ(play_jingle(strands, a_pass(), 1000),
            (std::vector<std::int64_t>{1000, 4360, 7720, 11080, 15880}));  // ends at 23080
  EXPECT_EQ(strands.running(), 0u);
}

// Two deaths in one tick: both jingles start on the frame the pass fixed with its first tone,
// even where the audio clock moved on between the two (8 ms here), and so sound together; a
// jingle of a later pass starts afresh from the clock, not after the ones before.
TEST(ToneStrands, JinglesOfOnePassSoundTogether) {
  ToneStrands strands;
  const PassStamp tick = a_pass();
  const auto first = play_jingle(strands, tick, 500);
  const auto second = play_jingle(strands, tick, 500 + 384);
  EXPECT_EQ(first, second);
  EXPECT_EQ(play_jingle(strands, a_pass(), 900).front(), 900);
  EXPECT_EQ(play_jingle(strands, PassStamp{}, 950).front(), 950) << "no pass: the clock's";
}

// A strand started by another's work is a strand of its own, and the outer one goes on
// where it was.
TEST(ToneStrands, NestedStrandsKeepTheirOwnPlace) {
  ToneStrands strands;
  std::vector<std::pair<char, std::int64_t>> starts;
  strands.run_as_strand([&] {
    starts.emplace_back('a', strands.place(PassStamp{}, 0, 100));
    strands.run_as_strand([&] {
      EXPECT_EQ(strands.running(), 2u);
      starts.emplace_back('b', strands.place(PassStamp{}, 10, 50));
      starts.emplace_back('b', strands.place(PassStamp{}, 10, 50));
    });
    starts.emplace_back('a', strands.place(PassStamp{}, 0, 100));
  });
  EXPECT_EQ(starts, (std::vector<std::pair<char, std::int64_t>>{
                        {'a', 0}, {'b', 10}, {'b', 60}, {'a', 100}}));
}

// The page's own tones, played outside any strand, follow one another while the clock has
// not caught up with them, and start at the clock's earliest frame once it has.
TEST(ToneStrands, ThePagesOwnTonesFollowOneAnotherOrTheClock) {
  ToneStrands strands;
  EXPECT_EQ(strands.place(PassStamp{}, 100, 50), 100);
  EXPECT_EQ(strands.place(PassStamp{}, 120, 50), 150);  // the one before still plays
  EXPECT_EQ(strands.place(PassStamp{}, 400, 50), 400);  // long ended
  EXPECT_EQ(strands.place(PassStamp{}, 400, 0), 450);   // a tone of no length moves nothing
  EXPECT_EQ(strands.place(PassStamp{}, 400, 10), 450);
}

}  // namespace
}  // namespace quillop
