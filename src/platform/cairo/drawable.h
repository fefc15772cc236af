#pragma once

// Which boxes and shapes the renderer draws at all: a box with a coordinate that is not a
// number or is infinite (a shape moved by a broken value) draws nothing, and neither does an
// oval or rectangle flat in either direction (a pipe clamped to nothing at a screen's edge),
// its outline included. Texts are drawn as they are.

#include <cmath>

#include "platform/api/canvas.h"

namespace quillop {

inline bool finite(const Box& b) {
  return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

inline bool has_area(const Shape& s) {
  return s.kind == ShapeKind::text || !s.box.empty();
}

}  // namespace quillop
