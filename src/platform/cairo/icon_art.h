// The game's icon: the yellow and the red bird side by side on the sky, before a pipe pair
// with its opening. One drawing for every size and format, so that the launcher, the task
// bar and the window show the same picture.
#pragma once

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace quillop {

// Draws the icon into the square from (0, 0) to (size, size) of `cr`, in the user space
// `cr` has; outside the rounded square it leaves the surface as it was.
void draw_icon(cairo_t* cr, double size);

// The icon as size * size pixels 0xAARRGGBB, row by row, with straight (not premultiplied)
// alpha: the corners outside the rounded square are transparent.
std::vector<std::uint32_t> icon_pixels(int size);

}  // namespace quillop
