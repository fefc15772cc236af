// Paints the scene into a surface of the window's pixels: straight in where the surface
// shows it pixel for pixel in its own layout, else through an image of the scene, scaled
// and converted by SDL. See surface_painter.h.
#include "platform/sdl/surface_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/api/canvas.h"
#include "platform/raster/raster_renderer.h"
#include "platform/raster/scaled_picture.h"

namespace quillop {
namespace {

// Surfaces whose pixels are laid out as the scene's: 32 bits, 0x??RRGGBB.
bool same_layout_as_scene(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// Keeps a surface locked, where SDL asks for that, while its pixels are written directly.
class Locked {
 public:
  explicit Locked(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
    ok_ = !s_ || SDL_LockSurface(s_) == 0;
  }
  ~Locked() {
    if (s_ && ok_) SDL_UnlockSurface(s_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  SDL_Surface* s_;
  bool ok_;
};

PixelView view_of(SDL_Surface* surface) {
  return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

Box whole(int w, int h) {
  return {0, 0, double(w), double(h)};
}

// An SDL surface over a raster's pixels, copied from as they are.
SDL_Surface* surface_of(Raster& raster) {
  const PixelView v = raster.view();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(v.pixels, v.width, v.height, 32, v.stride,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

void blit(SDL_Surface* from, const Box& box, SDL_Surface* to) {
  if (!from) return;
  SDL_Rect source = pixel_rect(box, from->w, from->h), target = source;
  SDL_BlitSurface(from, &source, to, &target);
}

}  // namespace

SDL_Rect pixel_rect(const Box& box, int w, int h) {
  const int x1 = std::clamp(static_cast<int>(std::floor(box.x1)), 0, w);
  const int y1 = std::clamp(static_cast<int>(std::floor(box.y1)), 0, h);
  const int x2 = std::clamp(static_cast<int>(std::ceil(box.x2)), 0, w);
  const int y2 = std::clamp(static_cast<int>(std::ceil(box.y2)), 0, h);
  return {x1, y1, x2 - x1, y2 - y1};
}

SurfacePainter::~SurfacePainter() {
  drop_images();
}

void SurfacePainter::forget() {
  drop_images();
  painted_ = {};
}

std::vector<SDL_Rect> SurfacePainter::paint(SDL_Surface* surface, RasterRenderer& renderer,
                                            const Canvas& canvas, bool stale) {
  stale_ = stale || surface != painted_.surface || surface->pixels != painted_.pixels ||
           surface->w != painted_.w || surface->h != painted_.h;
  const bool direct = surface->w == canvas.width() && surface->h == canvas.height() &&
                      same_layout_as_scene(surface);
  const std::vector<Box> changed =
      direct ? paint_direct(surface, renderer) : paint_from_scene(surface, renderer, canvas);
  painted_ = {surface, surface->pixels, surface->w, surface->h};
  std::vector<SDL_Rect> rects;
  for (const Box& box : changed) {
    const SDL_Rect r = pixel_rect(box, surface->w, surface->h);
    if (r.w > 0 && r.h > 0) rects.push_back(r);
  }
  return rects;
}

std::vector<Box> SurfacePainter::paint_direct(SDL_Surface* surface, RasterRenderer& renderer) {
  // The damage goes into the surface, so images kept for scaling would fall out of date.
  drop_images();
  const Locked pixels(surface);
  if (!pixels) return {};
  const PixelView view = view_of(surface);
  if (!stale_) return renderer.repaint(view);
  renderer.repaint_all(view);
  return {whole(view.width, view.height)};
}

std::vector<Box> SurfacePainter::paint_from_scene(SDL_Surface* surface, RasterRenderer& renderer,
                                                  const Canvas& canvas) {
  std::vector<Box> regions;
  if (!scene_) {
    scene_ = std::make_unique<Raster>(canvas.width(), canvas.height());
    scene_surface_ = surface_of(*scene_);
    renderer.repaint_all(scene_->view());
    stale_ = true;
  } else {
    regions = renderer.repaint(scene_->view());
  }
  if (regions.empty() && !stale_) return {};
  const Box all = whole(surface->w, surface->h);
  if (surface->w == canvas.width() && surface->h == canvas.height()) {
    // Pixel for pixel, in another pixel format: SDL converts what changed.
    if (stale_) regions = {all};
    for (const Box& box : regions) blit(scene_surface_, box, surface);
    return regions;
  }
  if (same_layout_as_scene(surface)) {
    const Locked pixels(surface);
    return pixels ? scale(scene_->view(), view_of(surface), regions) : std::vector<Box>{};
  }
  // Scaled, in another pixel format: scaled into an image of the surface's size, from which
  // SDL converts what changed.
  if (!scaled_ || scaled_->width() != surface->w || scaled_->height() != surface->h) {
    if (scaled_surface_) SDL_FreeSurface(scaled_surface_);
    scaled_ = std::make_unique<Raster>(surface->w, surface->h);
    scaled_surface_ = surface_of(*scaled_);
    stale_ = true;
  }
  const std::vector<Box> changed = scale(scene_->view(), scaled_->view(), regions);
  for (const Box& box : changed) blit(scaled_surface_, box, surface);
  return changed;
}

// The scene's changed regions scaled into the surface; all of it when the surface is stale.
std::vector<Box> SurfacePainter::scale(PixelView from, PixelView to,
                                       const std::vector<Box>& regions) const {
  if (!stale_) return draw_scaled(from, to, regions);
  draw_scaled(from, to);
  return {whole(to.width, to.height)};
}

void SurfacePainter::drop_images() {
  if (scene_surface_) SDL_FreeSurface(scene_surface_);
  if (scaled_surface_) SDL_FreeSurface(scaled_surface_);
  scene_surface_ = scaled_surface_ = nullptr;
  scene_.reset();
  scaled_.reset();
}

}  // namespace quillop
