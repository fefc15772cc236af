// Paints the scene into an SDL surface that shows the window's pixels, whatever its size
// and pixel format: ScenePainter (platform/present) paints surfaces laid out as the scene's,
// and for any other format an image of the surface's size, which SDL converts from where it
// changed. Binds SDL's surfaces (locking, blits); it does not send them to the screen, which
// is its presenter's part.
#pragma once

#include <memory>
#include <vector>

#include "platform/present/pixels.h"
#include "platform/present/scene_painter.h"
#include "platform/raster/raster.h"

struct SDL_Rect;
struct SDL_Surface;

namespace quillop {

class Canvas;
class RasterRenderer;

class SurfacePainter {
 public:
  SurfacePainter() = default;
  ~SurfacePainter();
  SurfacePainter(const SurfacePainter&) = delete;
  SurfacePainter& operator=(const SurfacePainter&) = delete;

  // Brings `surface` up to date with the canvas and returns the whole-pixel rectangles of it
  // that changed. All of it is repainted when `stale`, or when the surface is not the one
  // painted last (SDL re-makes it on a resize, and a new one holds nothing of the last
  // frame).
  std::vector<PixelRect> paint(SDL_Surface* surface, RasterRenderer& renderer, const Canvas& canvas,
                               bool stale);

 private:
  void drop_converted();

  ScenePainter scene_;  // which also keeps the record of the surface painted last
  // For a surface in another pixel format: the picture at its size, and SDL's view of it
  // to convert from.
  std::unique_ptr<Raster> converted_;
  SDL_Surface* converted_surface_ = nullptr;
};

// The same rectangles as SDL's.
std::vector<SDL_Rect> sdl_rects(const std::vector<PixelRect>& rects);

}  // namespace quillop
