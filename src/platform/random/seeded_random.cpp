// A 64-bit Mersenne Twister seeded through std::seed_seq. See seeded_random.h.
#include "platform/random/seeded_random.h"

namespace quillop {

SeededRandom::SeededRandom(std::span<const std::uint32_t> seed) {
  std::seed_seq sequence(seed.begin(), seed.end());
  engine_.seed(sequence);
}

int SeededRandom::uniform_int(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

}  // namespace quillop
