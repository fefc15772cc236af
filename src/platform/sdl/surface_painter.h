// Paints the scene into an SDL surface that shows the window's pixels, whatever its size
// and pixel format: the one piece of painting shared by every presenter that hands the
// window a surface of its pixels.
#pragma once

#include <memory>
#include <vector>

#include "platform/api/geometry.h"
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
  // that changed. When the surface shows the scene pixel for pixel in the scene's own pixel
  // layout, the renderer paints straight into it; otherwise the scene is kept in an image of
  // its own, and what changed there is scaled (or converted) into the surface. All of it is
  // repainted when `stale`, or when the surface is not the one painted last (SDL re-makes
  // it on a resize, and a new one holds nothing of the last frame).
  std::vector<SDL_Rect> paint(SDL_Surface* surface, RasterRenderer& renderer, const Canvas& canvas,
                              bool stale);
  // Forgets the images kept for scaling and what the surface held: for a presenter that has
  // drawn the window some other way in between.
  void forget();

 private:
  std::vector<Box> paint_direct(SDL_Surface* surface, RasterRenderer& renderer);
  std::vector<Box> paint_from_scene(SDL_Surface* surface, RasterRenderer& renderer,
                                    const Canvas& canvas);
  std::vector<Box> scale(PixelView from, PixelView to, const std::vector<Box>& regions) const;
  void drop_images();

  // Images kept while the surface does not show the scene pixel for pixel in its layout: the
  // scene, and the scaled picture when the surface's pixels are laid out otherwise.
  std::unique_ptr<Raster> scene_, scaled_;
  SDL_Surface* scene_surface_ = nullptr;  // SDL's views of them, to convert from
  SDL_Surface* scaled_surface_ = nullptr;
  // The surface the last frame went into, and its pixels' memory and size then.
  struct {
    const SDL_Surface* surface;
    const void* pixels;
    int w, h;
  } painted_{};
  bool stale_ = false;  // this frame repaints all of the surface
};

// Whole pixels of `box`, within a w by h surface.
SDL_Rect pixel_rect(const Box& box, int w, int h);

}  // namespace quillop
