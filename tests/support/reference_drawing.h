#pragma once

// Reference drawing for the renderer's tests: shapes drawn the plain way, straight through
// Cairo, with none of the renderer's shortcuts (regions, cuts at pixel edges, pre-drawn
// images). What the renderer paints must match it.
//
// - Onto ARGB32 pixel views (opaque, as the renderer's scenes are).
// - Ovals and rectangles only: the whole path filled, then stroked 1 px wide in black.

#include "platform/api/canvas.h"
#include "platform/raster/raster.h"

namespace quillop::reference {

// An oval or rectangle drawn in full, path filled and stroked; nothing for texts, shapes
// without area or not finite.
void draw_shape(PixelView into, const Shape& shape);

}  // namespace quillop::reference
