// Which shapes a renderer draws at all, the desktop's and the page's alike, so that both
// leave out the same ones:
//  - a shape whose box is not finite (moved by a broken value) draws nothing, text or not;
//  - an oval or rectangle flat in either direction (a pipe clamped to nothing at a screen's
//    edge) covers no pixel and draws nothing, its outline included.
// Texts are otherwise drawn as they are.
#pragma once

#include "platform/api/canvas.h"

namespace quillop {

inline bool is_drawn(const Shape& s) {
  return s.box.finite() && (s.kind == ShapeKind::text || !s.box.empty());
}

}  // namespace quillop
