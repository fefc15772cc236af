// Presents through X11 shared memory: see x11_shm_presenter.h.
#include "platform/x11/x11_shm_presenter.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/raster/raster_renderer.h"

namespace quillop {

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::open(SDL_Window* window) {
  std::unique_ptr<X11SharedMemory> shm = X11SharedMemory::open(window);
  if (!shm) return nullptr;
  return std::unique_ptr<X11ShmPresenter>(new X11ShmPresenter(window, std::move(shm)));
}

const char* X11ShmPresenter::name() const {
  return shm_ ? "X11 shared memory" : "SDL window framebuffer (X11 shared memory failed)";
}

void X11ShmPresenter::present(RasterRenderer& renderer, const Canvas& canvas, bool stale) {
  if (!shm_) return fallback_.present(renderer, canvas, stale);
  if (present_packed(renderer, canvas, stale)) return;
  SDL_Surface* surface = shm_->surface();
  if (!surface) {
    shm_.reset();  // no more memory to share: SDL's framebuffer from here on
    return fallback_.present(renderer, canvas, true);
  }
  const std::vector<SDL_Rect> rects = painter_.paint(surface, renderer, canvas, stale);
  if (rects.empty()) return;
  shm_->present(rects.data(), static_cast<int>(rects.size()));
  report(rects.data(), static_cast<int>(rects.size()));
}

// Each region painted into shared memory of its own and sent from there, so that neither
// the game nor the X server walks the window's far-apart rows twice a frame.
bool X11ShmPresenter::present_packed(RasterRenderer& renderer, const Canvas& canvas, bool stale) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != canvas.width() || h != canvas.height()) return false;
  const std::vector<Box> regions = renderer.take_regions(stale);
  // Whatever the window's own image held falls out of date.
  painter_.forget();
  std::vector<SDL_Rect> rects;
  for (const Box& box : regions) {
    const SDL_Rect r = pixel_rect(box, w, h);
    if (r.w > 0 && r.h > 0) rects.push_back(r);
  }
  std::vector<std::uint32_t*> pixels(rects.size());
  const auto count = static_cast<int>(rects.size());
  // What does not fit (or cannot be painted) is repainted whole by the next path.
  if (!shm_->pack(rects.data(), count, pixels.data())) return false;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const SDL_Rect& r = rects[i];
    const Box region{double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)};
    if (!renderer.paint_region(region, {pixels[i], r.w, r.h, r.w * 4})) return false;
  }
  if (rects.empty()) return true;
  shm_->present_packed(rects.data(), count);
  report(rects.data(), count);
  return true;
}

}  // namespace quillop
