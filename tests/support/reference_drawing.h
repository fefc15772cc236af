#pragma once

// Reference drawing for the renderer's tests: each picture made the plain way, straight
// through Cairo, with none of the renderer's shortcuts (regions, cuts at pixel edges,
// pre-drawn images, compositing in memory). What the renderer paints must match it.
//
// - Onto ARGB32 pixel views (opaque, as the renderer's scenes are).
// - Ovals and rectangles: the whole path filled, then stroked 1 px wide in black; texts
//   through the same layouts the renderer uses, so only the painting is compared.

#include "platform/api/canvas.h"
#include "platform/cairo/raster.h"
#include "platform/cairo/text_layout.h"

namespace quillop::reference {

// Cairo's OVER of all of `into` with `from` (the same size, unfiltered) as the source.
void over(PixelView into, PixelView from);
// Cairo's OVER of all of `into` with `c` at `alpha` (0..1).
void over(PixelView into, Color c, double alpha);
// An oval or rectangle drawn in full, path filled and stroked; nothing for texts, shapes
// without area or not finite.
void draw_shape(PixelView into, const Shape& shape);
// A text's glyphs drawn straight onto the pixels.
void draw_text(PixelView into, const Shape& text, TextLayouts& layouts);

}  // namespace quillop::reference
