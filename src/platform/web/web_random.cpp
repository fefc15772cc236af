// Random numbers: the shared engine seeded from eight words of the browser's entropy. See
// web_random.h.
#include "platform/web/web_random.h"

#include <array>
#include <cstdint>

#include "platform/web/web_page.h"

namespace quillop {
namespace {

std::array<std::uint32_t, 8> browser_entropy() {
  std::array<std::uint32_t, 8> words{};
  for (std::uint32_t& w : words) w = quillop_random_word();
  return words;
}

}  // namespace

WebRandom::WebRandom() : SeededRandom(browser_entropy()) {}

}  // namespace quillop
