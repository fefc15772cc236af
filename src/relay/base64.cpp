// Three bytes to four letters; a last group of one or two bytes padded with '='.
#include "relay/base64.h"

#include <algorithm>
#include <cstdint>

namespace quillop::relay {

std::string base64(std::string_view bytes) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      std::uint32_t byte = i < count ? static_cast<std::uint8_t>(bytes[at + i]) : 0;
      group |= byte << (16 - 8 * i);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      text.push_back(i <= count ? kLetters[(group >> (18 - 6 * i)) & 63] : '=');
    }
  }
  return text;
}

}  // namespace quillop::relay
