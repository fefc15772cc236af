// Colours as the game names them, and the palette's values.
#pragma once

#include <cstdint>

namespace quillop {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
  // 0xRRGGBB, handy for comparing with rendered pixels.
  constexpr std::uint32_t rgb() const {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }
};

// The game's palette, by the names it is known by.
namespace palette {
inline constexpr Color skyblue{0x87, 0xCE, 0xEB};
inline constexpr Color yellow{0xFF, 0xFF, 0x00};
inline constexpr Color red{0xFF, 0x00, 0x00};
inline constexpr Color green{0x00, 0x80, 0x00};
inline constexpr Color white{0xFF, 0xFF, 0xFF};
inline constexpr Color black{0x00, 0x00, 0x00};
}  // namespace palette

}  // namespace quillop
