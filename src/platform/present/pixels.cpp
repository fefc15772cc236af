// Boxes to whole pixels: see pixels.h.
#include "platform/present/pixels.h"

#include <algorithm>

namespace quillop {

// Each edge is clamped to the window, so a box that reaches past it is cut: x 630 to 650 in a
// 640-wide window gives x 630, w 10. A box wholly outside ends up with zero width or height.
PixelRect pixel_rect(const Box& box, PixelSize size) {
  const Box out = box.rounded_out();
  const int x1 = std::clamp(static_cast<int>(out.x1), 0, size.width);
  const int y1 = std::clamp(static_cast<int>(out.y1), 0, size.height);
  const int x2 = std::clamp(static_cast<int>(out.x2), 0, size.width);
  const int y2 = std::clamp(static_cast<int>(out.y2), 0, size.height);
  return {x1, y1, x2 - x1, y2 - y1};
}

std::vector<PixelRect> pixel_rects(const std::vector<Box>& boxes, PixelSize size) {
  std::vector<PixelRect> rects;
  rects.reserve(boxes.size());
  for (const Box& box : boxes) {
    const PixelRect r = pixel_rect(box, size);
    // Rectangles with no area are left out, so the result can be shorter than boxes.
    if (!r.empty()) rects.push_back(r);
  }
  return rects;
}

}  // namespace quillop
