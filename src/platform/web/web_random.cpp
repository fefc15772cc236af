// Random numbers: a 64-bit Mersenne Twister seeded from eight words of the browser's
// entropy. See web_random.h.
#include "platform/web/web_random.h"

#include <array>
#include <cstdint>

#include "platform/web/web_page.h"

namespace quillop {

WebRandom::WebRandom() {
  std::array<std::uint32_t, 8> words{};
  for (std::uint32_t& w : words) w = quillop_random_word();
  std::seed_seq seed(words.begin(), words.end());
  engine_.seed(seed);
}

int WebRandom::uniform_int(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

}  // namespace quillop
