#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(Canvas, Placeholder) { Canvas c(10, 10, palette::skyblue); EXPECT_EQ(c.width(), 10); }

}  // namespace
}  // namespace quillop
