#pragma once

// Translucent pixels composited over the target straight in memory, each channel rounded as
// Cairo's compositor (pixman) rounds its OVER, so that every pixel is the very one Cairo's
// fill would give: the renderer's look does not depend on which way a pixel was painted.
//
// - Premultiplied ARGB32 onto an opaque target (the renderer's surfaces always are).
// - Whole pixels only, unfiltered: for what the renderer has already placed on whole pixels
//   (a rectangle's sub-pixel columns, pre-drawn images).

#include <cstdint>
#include <span>
#include <utility>

#include "platform/cairo/paint_target.h"

typedef struct _cairo_surface cairo_surface_t;

namespace quillop {

// Premultiplied `src` over `dst`.
std::uint32_t over(std::uint32_t src, std::uint32_t dst);
// The premultiplied pixel Cairo makes of `c` at `alpha` (0..1) for compositing.
std::uint32_t translucent(Color c, double alpha);

// Boxes on whole pixels, each covered by `c` at its own alpha (0..1): what Cairo's fill of
// each in that translucent colour gives.
void blend_whole(const Paint& p, std::span<const std::pair<Box, double>> boxes, Color c);
// The parts of `image` within the boxes (whole pixels), its first pixel at (left, top): what
// Cairo's fill with the image as its source, at whole pixels and unfiltered, gives.
void composite_whole(const Paint& p, std::span<const Box> boxes, cairo_surface_t* image, int left,
                     int top);

}  // namespace quillop
