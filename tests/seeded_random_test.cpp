// The random numbers' engine that the desktop and the page seed each their own way.
#include "platform/random/seeded_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace quillop {
namespace {

// Each call continues the engine's sequence where the previous draw stopped, so tests compare
// whole vectors of draws.
std::vector<int> draws(SeededRandom& random, int n, int lo, int hi) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(random.uniform_int(lo, hi));
  return out;
}

TEST(SeededRandom, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
  // The seeds differ only in their last word, so the third expectation shows that word alone
  // changes the draws.
  const std::array<std::uint32_t, 4> seed{1, 2, 3, 4}, other{1, 2, 3, 5};
  SeededRandom a(seed), b(seed), c(other);
  const std::vector<int> first = draws(a, 64, 0, 1'000'000);
  EXPECT_EQ(first, draws(b, 64, 0, 1'000'000));
  EXPECT_NE(first, draws(c, 64, 0, 1'000'000));
}

TEST(SeededRandom, DrawsEveryNumberOfTheInclusiveRangeAndNoOther) {
  const std::array<std::uint32_t, 8> seed{8, 7, 6, 5, 4, 3, 2, 1};
  SeededRandom random(seed);
  struct Case {
    int lo, hi;
  };
  // One engine serves all cases in turn; {100, 100} must give one value only, and {-3, 3} all
  // seven within 2000 draws.
  for (const Case& c : {Case{-3, 3}, Case{100, 100}, Case{0, 1}}) {
    SCOPED_TRACE(c.lo);
    std::set<int> seen;
    for (int v : draws(random, 2000, c.lo, c.hi)) {
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      seen.insert(v);
    }
    // The inclusive range holds hi - lo + 1 values: for -3 to 3 that is 7.
    EXPECT_EQ(seen.size(), std::size_t(c.hi - c.lo + 1));
  }
}

}  // namespace
}  // namespace quillop
