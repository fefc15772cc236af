// Paints the scene into the window's pixels: straight in where the window is the scene's
// size, else through an image of the scene, scaled. See scene_painter.h.
#include "platform/present/scene_painter.h"

#include "platform/api/canvas.h"
#include "platform/raster/raster_renderer.h"
#include "platform/raster/scaled_picture.h"

namespace quillop {
namespace {

Box whole(PixelView view) {
  return {0, 0, double(view.width), double(view.height)};
}

}  // namespace

void ScenePainter::forget() {
  scene_.reset();
  painted_ = {};
}

std::vector<PixelRect> ScenePainter::paint(PixelView window, RasterRenderer& renderer,
                                           const Canvas& canvas, bool stale, const void* shown_in) {
  const Painted now{window.pixels, window.width, window.height, shown_in};
  stale_ = stale || !(now == painted_);
  const bool direct = window.width == canvas.width() && window.height == canvas.height();
  const std::vector<Box> changed =
      direct ? paint_direct(window, renderer) : paint_scaled(window, renderer, canvas);
  if (!renderer.painted()) {
    // The damage is gone with the pixels it was for: the next frame paints the scene whole.
    forget();
    return {};
  }
  painted_ = now;
  return pixel_rects(changed, {window.width, window.height});
}

std::vector<Box> ScenePainter::paint_direct(PixelView window, RasterRenderer& renderer) {
  // The damage goes into the window, so a scene kept for scaling would fall out of date.
  scene_.reset();
  if (!stale_) return renderer.repaint(window);
  renderer.repaint_all(window);
  return {whole(window)};
}

std::vector<Box> ScenePainter::paint_scaled(PixelView window, RasterRenderer& renderer,
                                            const Canvas& canvas) {
  std::vector<Box> regions;
  if (!scene_) {
    scene_ = std::make_unique<Raster>(canvas.width(), canvas.height());
    renderer.repaint_all(scene_->view());
    if (!renderer.painted()) return {};
    stale_ = true;
  } else {
    regions = renderer.repaint(scene_->view());
    if (!renderer.painted()) return {};
  }
  if (!stale_) return regions.empty() ? regions : draw_scaled(scene_->view(), window, regions);
  draw_scaled(scene_->view(), window);
  return {whole(window)};
}

}  // namespace quillop
