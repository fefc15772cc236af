// Whole pixels of a window, as presenters and the window's side tell them to each other: a
// window's size, and the rectangles of it a frame changed. Free of any windowing library.
#pragma once

#include <vector>

#include "platform/api/geometry.h"

namespace quillop {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// A rectangle of whole pixels: its top left corner and its size.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  Box box() const { return {double(x), double(y), double(x + w), double(y + h)}; }
};

// The whole pixels `box` touches, within a `size` window (empty if none of them is in it).
PixelRect pixel_rect(const Box& box, PixelSize size);
// The whole pixels each of `boxes` touches within a `size` window, leaving out boxes wholly
// outside it: the rectangles a presenter sends.
std::vector<PixelRect> pixel_rects(const std::vector<Box>& boxes, PixelSize size);

}  // namespace quillop
