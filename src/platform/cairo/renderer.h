#pragma once

// The drawing backend: the canvas painted with Cairo (shapes) and Pango (texts) into 32-bit
// pixels a window hands it, and a painted scene shown scaled in a window of another size.
// - Supported: ARGB32 pixels in native byte order (Raster, SDL's ARGB8888, an X server's
//   32-bit 0xRRGGBB visual); repainting only the damage, in place or region by region into
//   pixels of their own; any window size for the scaled picture.
// - Not supported: other pixel formats, painting from more than one thread, hardware drawing.

#include <memory>
#include <string>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/raster.h"

namespace quillop {

// Paints a Canvas with Cairo (shapes) and Pango (texts). Installs its text measurer on the
// canvas, so texts' damage regions are their real painted extents; the measurer keeps working
// after the renderer is gone. The canvas must outlive the renderer.
class Renderer {
 public:
  explicit Renderer(Canvas& canvas);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Repaints what the canvas has damaged since the last call into `scene`, a view of the
  // canvas's size, and returns the whole-pixel regions it repainted (for the window to
  // push to the screen). Returns nothing when nothing was damaged.
  std::vector<Box> repaint(PixelView scene);
  // Repaints the whole canvas into `scene`, whatever was damaged (damage is taken too).
  void repaint_all(PixelView scene);

  // The same work in two steps, for pixels that do not keep the whole scene: the regions to
  // repaint (whole pixels, not overlapping; the whole canvas when `all`), the damage taken;
  // then each region painted into `pixels`, a view of just the region's size whose first
  // pixel is the region's top left. Painted so, a region has the very pixels that
  // repaint() gives it in the scene. Whether it could be painted.
  std::vector<Box> take_regions(bool all = false);
  bool paint_region(const Box& region, PixelView pixels);

  // Shows `scene` in `window`, scaled to fit with its aspect kept, centred, black bars around.
  static void draw_scaled(PixelView scene, PixelView window);
  // Redraws in `window`, which shows the scene scaled as the call above leaves it, only the
  // pixels that the scene's `regions` (whole pixels, just repainted) feed, each as the call
  // above would draw it; returns them, whole-pixel boxes of the window.
  static std::vector<Box> draw_scaled(PixelView scene, PixelView window,
                                      const std::vector<Box>& regions);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Checks that the game's font family ("Arial", or its metric-compatible stand-in "Liberation
// Sans") can be found. On failure returns false with one line saying what is missing.
bool check_fonts(std::string* problem);

}  // namespace quillop
