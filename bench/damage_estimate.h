#pragma once

#include <string>
#include <vector>

#include "platform/api/canvas.h"

namespace quillop::bench {

// Estimates from outside the window how many pixels a frame has to repaint: it compares the
// drawing surface's shapes with those it saw last time and adds up the area (each pixel
// once) of the places of shapes that appeared, went, moved or changed their words. A
// renderer that joins nearby regions repaints somewhat more; one that repaints whole frames,
// far more.
class DamageEstimate {
 public:
  // The pixels changed since the last call (the first call counts every shape).
  double take(const Canvas& canvas);

 private:
  struct Seen {
    ShapeId id;
    Box extent;
    std::string text;
  };
  std::vector<Seen> last_;
};

// The area of the union of these boxes, each clipped to the surface.
double union_area(std::vector<Box> boxes, double width, double height);

}  // namespace quillop::bench
