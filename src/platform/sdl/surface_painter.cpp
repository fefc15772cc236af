// Paints the scene into a surface of the window's pixels: through ScenePainter straight
// into a surface laid out as the scene, else into an image that SDL converts from. See
// surface_painter.h.
#include "platform/sdl/surface_painter.h"

#include <SDL.h>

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

// An SDL surface over a raster's pixels, copied from as they are.
SDL_Surface* surface_of(Raster& raster) {
  const PixelView v = raster.view();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(v.pixels, v.width, v.height, 32, v.stride,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

SDL_Rect sdl_rect(const PixelRect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

std::vector<SDL_Rect> sdl_rects(const std::vector<PixelRect>& rects) {
  std::vector<SDL_Rect> out;
  for (const PixelRect& r : rects) out.push_back(sdl_rect(r));
  return out;
}

SurfacePainter::~SurfacePainter() {
  drop_converted();
}

std::vector<PixelRect> SurfacePainter::paint(SDL_Surface* surface, RasterRenderer& renderer,
                                             const Canvas& canvas, bool stale) {
  if (same_layout_as_scene(surface)) {
    drop_converted();
    const Locked pixels(surface);
    if (!pixels) return {};
    return scene_.paint(view_of(surface), renderer, canvas, stale, surface);
  }
  // Another pixel format: the picture in an image of the surface's size, and what changed
  // of it converted by SDL.
  if (!converted_ || converted_->width() != surface->w || converted_->height() != surface->h) {
    drop_converted();
    converted_ = std::make_unique<Raster>(surface->w, surface->h);
    converted_surface_ = surface_of(*converted_);
  }
  const std::vector<PixelRect> changed =
      scene_.paint(converted_->view(), renderer, canvas, stale, surface);
  if (!converted_surface_) {
    // Nothing reached the window: an image made afresh next frame is painted whole.
    drop_converted();
    return {};
  }
  for (const PixelRect& r : changed) {
    SDL_Rect source = sdl_rect(r), target = source;
    SDL_BlitSurface(converted_surface_, &source, surface, &target);
  }
  return changed;
}

void SurfacePainter::drop_converted() {
  if (converted_surface_) SDL_FreeSurface(converted_surface_);
  converted_surface_ = nullptr;
  converted_.reset();
}

}  // namespace quillop
