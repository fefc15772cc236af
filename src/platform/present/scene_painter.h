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
  // into the window. All of it is repainted when `stale`, when `window` is not the pixels
  // painted last or `shown_in` not what they were shown in last (pixels or a surface re-made
  // on a resize hold nothing of the last frame), or when the frame before could not be
  // painted (nothing is returned for that one). `shown_in` is what the caller copies the
  // pixels on to, where that is not `window` itself (an SDL surface of another format).
  std::vector<PixelRect> paint(PixelView window, RasterRenderer& renderer, const Canvas& canvas,
                               bool stale, const void* shown_in = nullptr);
  // Forgets the scene's image and what the window held: for a presenter that has drawn the
  // window some other way in between.
  void forget();

 private:
  std::vector<Box> paint_direct(PixelView window, RasterRenderer& renderer);
  std::vector<Box> paint_scaled(PixelView window, RasterRenderer& renderer, const Canvas& canvas);

  std::unique_ptr<Raster> scene_;  // kept while the window is not the scene's size
  // The pixels the last frame went into, their size then and what they were shown in: the
  // one record of what the window holds.
  struct Painted {
    const void* pixels;
    int width, height;
    const void* shown_in;
    bool operator==(const Painted&) const = default;
  } painted_{};
  bool stale_ = false;  // this frame repaints all of the window
};

}  // namespace quillop
