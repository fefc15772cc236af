// What a window and its presenters hold of the renderer: a scene painted on the CPU into
// 32-bit pixels they hand it, all of it or just what the canvas damaged, in place or region
// by region. The Cairo renderer (platform/cairo) is the one there is; the window's side
// never sees which it is.
#pragma once

#include <vector>

#include "platform/api/geometry.h"
#include "platform/raster/raster.h"

namespace quillop {

class RasterRenderer {
 public:
  virtual ~RasterRenderer() = default;

  // Repaints what the canvas has damaged since the last call into `scene`, a view of the
  // canvas's size, and returns the whole-pixel regions it repainted (for the window to
  // push to the screen). Returns nothing when nothing was damaged, or when it could not
  // paint (painted() tells which).
  virtual std::vector<Box> repaint(PixelView scene) = 0;
  // Repaints the whole canvas into `scene`, whatever was damaged (damage is taken too).
  virtual void repaint_all(PixelView scene) = 0;
  // Whether the last repaint() or repaint_all() painted all it was to. Its damage is taken
  // either way, so after a false the pixels are known only once the scene is painted whole.
  virtual bool painted() const = 0;

  // The same work in two steps, for pixels that do not keep the whole scene: the regions to
  // repaint (whole pixels, not overlapping; the whole canvas when `all`), the damage taken;
  // then each region painted into `pixels`, a view of just the region's size whose first
  // pixel is the region's top left. Painted so, a region has the very pixels that
  // repaint() gives it in the scene. Whether it could be painted.
  virtual std::vector<Box> take_regions(bool all = false) = 0;
  virtual bool paint_region(const Box& region, PixelView pixels) = 0;
};

}  // namespace quillop
