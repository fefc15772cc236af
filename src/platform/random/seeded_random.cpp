// A 64-bit Mersenne Twister seeded through std::seed_seq, with a draw of its own over a
// range. See seeded_random.h.
#include "platform/random/seeded_random.h"

namespace quillop {

SeededRandom::SeededRandom(std::span<const std::uint32_t> seed) {
  std::seed_seq sequence(seed.begin(), seed.end());
  engine_.seed(sequence);
}

// Rejection on the engine's 64 bits: the draws below 2^64 mod span would favour the low
// numbers, so they are drawn again; every other draw maps to lo + draw mod span evenly.
int SeededRandom::uniform_int(int lo, int hi) {
  const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
  const std::uint64_t biased_below = (0 - span) % span;
  std::uint64_t draw = engine_();
  while (draw < biased_below) draw = engine_();
  return int(std::int64_t(lo) + std::int64_t(draw % span));
}

}  // namespace quillop
