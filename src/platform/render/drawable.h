// Which shapes a renderer draws at all, the desktop's and the page's alike: an oval or
// rectangle flat in either direction (a pipe clamped to nothing at a screen's edge) covers no
// pixel and draws nothing, its outline included. Texts are drawn as they are.
#pragma once

#include "platform/api/canvas.h"

namespace quillop {

inline bool has_area(const Shape& s) {
  return s.kind == ShapeKind::text || !s.box.empty();
}

}  // namespace quillop
