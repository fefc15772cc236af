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

// Plays the jingle as a strand with the clock allowing `earliest`; the start of each tone.
std::vector<std::int64_t> play_jingle(ToneStrands& strands, std::int64_t earliest) {
  std::vector<std::int64_t> starts;
  strands.run_as_strand([&] {
    for (std::int64_t frames : kJingle) starts.push_back(strands.place(earliest, frames));
  });
  return starts;
}

TEST(ToneStrands, AJinglesTonesJoinBackToBackFromTheEarliestFrame) {
  ToneStrands strands;
  EXPECT_EQ(play_jingle(strands, 1000),
            (std::vector<std::int64_t>{1000, 4360, 7720, 11080, 15880}));  // ends at 23080
  EXPECT_EQ(strands.running(), 0u);
}

// Two deaths in one tick: both jingles start on the same frame and so sound together;
// a later jingle starts afresh from the clock, not after the ones before.
TEST(ToneStrands, JinglesStartedTogetherSoundTogether) {
  ToneStrands strands;
  const auto first = play_jingle(strands, 500);
  const auto second = play_jingle(strands, 500);
  EXPECT_EQ(first, second);
  EXPECT_EQ(play_jingle(strands, 900).front(), 900);
}

// A strand started by another's work is a strand of its own, and the outer one goes on
// where it was.
TEST(ToneStrands, NestedStrandsKeepTheirOwnPlace) {
  ToneStrands strands;
  std::vector<std::pair<char, std::int64_t>> starts;
  strands.run_as_strand([&] {
    starts.emplace_back('a', strands.place(0, 100));
    strands.run_as_strand([&] {
      EXPECT_EQ(strands.running(), 2u);
      starts.emplace_back('b', strands.place(10, 50));
      starts.emplace_back('b', strands.place(10, 50));
    });
    starts.emplace_back('a', strands.place(0, 100));
  });
  EXPECT_EQ(starts, (std::vector<std::pair<char, std::int64_t>>{
                        {'a', 0}, {'b', 10}, {'b', 60}, {'a', 100}}));
}

// The page's own tones, played outside any strand, follow one another while the clock has
// not caught up with them, and start at the clock's earliest frame once it has.
TEST(ToneStrands, ThePagesOwnTonesFollowOneAnotherOrTheClock) {
  ToneStrands strands;
  EXPECT_EQ(strands.place(100, 50), 100);
  EXPECT_EQ(strands.place(120, 50), 150);  // the one before still plays
  EXPECT_EQ(strands.place(400, 50), 400);  // long ended
  EXPECT_EQ(strands.place(400, 0), 450);   // a tone of no length moves nothing
  EXPECT_EQ(strands.place(400, 10), 450);
}

}  // namespace
}  // namespace quillop
