// Paints the scene into pixels that show the window, laid out as the scene's (32 bits,
// 0x??RRGGBB), at whatever size the window has: the one piece of painting shared by every
// presenter that hands the renderer the window's pixels (SDL's framebuffer, X11 shared
// memory). Free of any windowing library: a presenter whose window has another pixel format
// converts from pixels painted here.
#pragma once

#include <memory>
#include <vector>

#include "platform/present/pixels.h"
#include "platform/raster/raster.h"

namespace quillop {

class Canvas;
class RasterRenderer;

class ScenePainter {
 public:
  // Brings `window` up to date with the canvas and returns the whole-pixel rectangles of it
  // that changed. Where the window is the scene's size, the renderer paints straight into
  // it; otherwise the scene is kept in an image of its own, and what changed there is scaled
  // into the window. All of it is repainted when `stale`, or when `window` is not the pixels
  // painted last (a window's pixels re-made on a resize hold nothing of the last frame), or
  // when the frame before could not be painted (nothing is returned for that one).
  std::vector<PixelRect> paint(PixelView window, RasterRenderer& renderer, const Canvas& canvas,
                               bool stale);
  // Forgets the scene's image and what the window held: for a presenter that has drawn the
  // window some other way in between.
  void forget();

 private:
  std::vector<Box> paint_direct(PixelView window, RasterRenderer& renderer);
  std::vector<Box> paint_scaled(PixelView window, RasterRenderer& renderer, const Canvas& canvas);

  std::unique_ptr<Raster> scene_;  // kept while the window is not the scene's size
  // The pixels the last frame went into, and their size then.
  struct {
    const void* pixels;
    int width, height;
  } painted_{};
  bool stale_ = false;  // this frame repaints all of the window
};

}  // namespace quillop
