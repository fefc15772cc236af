// The layout of a packed frame in the X server's shared memory.
#include "platform/x11/pack_offsets.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(PackOffsets, RectanglesFollowEachOtherOnCacheLinesOfTheirOwn) {
  // A pipe's 5-px band of a 1080-px screen, a bird's box, one pixel.
  const auto offsets = pack_offsets({{5, 1080}, {42, 52}, {1, 1}}, 1 << 20);
  ASSERT_TRUE(offsets);
  EXPECT_EQ(*offsets, (std::vector<std::size_t>{0, 21632, 21632 + 8768}));
  for (std::size_t o : *offsets) EXPECT_EQ(o % 64, 0u);
}

TEST(PackOffsets, RefusesWhatDoesNotFitOrIsEmpty) {
  EXPECT_TRUE(pack_offsets({{16, 16}}, 1024));  // exactly the room
  EXPECT_FALSE(pack_offsets({{16, 16}, {1, 1}}, 1024));
  EXPECT_FALSE(pack_offsets({{0, 10}}, 1024));
  EXPECT_FALSE(pack_offsets({{10, -1}}, 1024));
  EXPECT_EQ(pack_offsets({}, 0), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace quillop
