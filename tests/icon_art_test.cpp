#include "platform/cairo/icon_art.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/api/color.h"

namespace quillop {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

struct Icon {
  int size;
  std::vector<std::uint32_t> pixels;

  // The pixel at (x, y) of the icon's 48 by 48 grid.
  std::uint32_t at(double x, double y) const {
    return pixels[std::size_t(y * size / 48) * size + std::size_t(x * size / 48)];
  }
  // Whether some opaque pixel of row y between x1 and x2 (on the grid) is near black.
  bool dark_between(double x1, double x2, double y) const {
    const int row = static_cast<int>(y * size / 48);
    for (int x = static_cast<int>(x1 * size / 48); x <= static_cast<int>(x2 * size / 48); ++x) {
      const std::uint32_t p = pixels[std::size_t(row) * size + x];
      const bool dark = ((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x70 && (p & 0xFF) < 0x70;
      if (p >> 24 == 0xFF && dark) return true;
    }
    return false;
  }
};

// At every size it is made in, the icon shows the game's own colours where a player looks
// for them, opaque, each shape outlined in black, and leaves the corners outside its rounded
// square see-through.
TEST(IconArt, BirdsPipesAndSkyAtEverySize) {
  struct Spot {
    double x, y;
    std::uint32_t argb;
    const char* what;
  };
  const Spot spots[] = {
      {0.5, 0.5, 0x00000000u, "the see-through top-left corner"},
      {47.5, 47.5, 0x00000000u, "the see-through bottom-right corner"},
      {8, 8, kOpaque | palette::skyblue.rgb(), "the sky"},
      {38, 24, kOpaque | palette::skyblue.rgb(), "the sky in the pipes' opening"},
      {38, 8, kOpaque | palette::green.rgb(), "the top pipe"},
      {38, 40, kOpaque | palette::green.rgb(), "the bottom pipe"},
      {14, 28, kOpaque | palette::yellow.rgb(), "bird 1"},
      {24.5, 20, kOpaque | palette::red.rgb(), "bird 2"},
  };
  struct Edge {
    double x1, x2, y;
    const char* what;
  };
  const Edge outlines[] = {
      {1, 3, 24, "the frame's left side"},     {45, 47, 24, "the frame's right side"},
      {32, 34, 8, "the top pipe's left side"}, {42, 44, 40, "the bottom pipe's right side"},
      {7.5, 9.5, 28, "bird 1's left side"},    {29, 31, 20, "bird 2's right side"},
  };
  for (int size : {48, 64, 128, 256}) {
    const Icon icon{size, icon_pixels(size)};
    ASSERT_EQ(icon.pixels.size(), std::size_t(size) * size);
    for (const Spot& s : spots) {
      EXPECT_EQ(icon.at(s.x, s.y), s.argb) << s.what << " in the " << size << "-pixel icon";
    }
    for (const Edge& e : outlines) {
      EXPECT_TRUE(icon.dark_between(e.x1, e.x2, e.y))
          << e.what << " in the " << size << "-pixel icon";
    }
  }
}

}  // namespace
}  // namespace quillop
