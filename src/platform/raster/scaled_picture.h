// A painted scene shown in a window of another size: scaled to fit with its aspect kept,
// centred, black bars around. Drawn with pixman alone.
//
// Supported: ARGB32 pixels in native byte order on both sides, any window size, redrawing
// only what a scene's repainted regions feed. Not supported: other pixel formats.
#pragma once

#include <vector>

#include "platform/api/geometry.h"
#include "platform/raster/raster.h"

namespace quillop {

// Shows `scene` in `window`, scaled to fit with its aspect kept, centred, black bars around.
void draw_scaled(PixelView scene, PixelView window);
// Redraws in `window`, which shows the scene scaled as the call above leaves it, only the
// pixels that the scene's `regions` (whole pixels, just repainted) feed, each as the call
// above would draw it; returns them, whole-pixel boxes of the window.
std::vector<Box> draw_scaled(PixelView scene, PixelView window, const std::vector<Box>& regions);

}  // namespace quillop
