// Ovals and rectangles drawn the plain way: the whole path filled, then stroked 1 px wide in
// black. What the pre-drawn ovals are drawn with, and what the renderer falls back on for an
// oval too large to keep an image of.
#pragma once

#include "platform/api/canvas.h"

typedef struct _cairo cairo_t;

namespace quillop {

void set_colour(cairo_t* cr, Color c);
// In the context's current clip; the line width is the context's (the renderer's are 1).
// Texts, and shapes without area, draw nothing.
void draw_plainly(cairo_t* cr, const Shape& s);

}  // namespace quillop
