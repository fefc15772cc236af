// Presents through SDL's window framebuffer: see sdl_framebuffer_presenter.h.
#include "platform/sdl/sdl_framebuffer_presenter.h"

#include <SDL.h>

namespace quillop {

std::unique_ptr<SdlFramebufferPresenter> SdlFramebufferPresenter::open(SDL_Window* window,
                                                                       std::string* problem) {
  // A window nothing can be drawn on would stay black while the game went on unseen.
  if (!SDL_GetWindowSurface(window)) {
    if (problem) *problem = std::string("cannot draw on this screen: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlFramebufferPresenter>(window);
}

void SdlFramebufferPresenter::present(RasterRenderer& renderer, const Canvas& canvas, bool stale) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // re-made after a resize
  if (!surface) return;  // nowhere to draw for now; the next exposure repaints all
  const std::vector<PixelRect> rects = painter_.paint(surface, renderer, canvas, stale);
  if (rects.empty()) return;
  const std::vector<SDL_Rect> pushed = sdl_rects(rects);
  SDL_UpdateWindowSurfaceRects(window_, pushed.data(), static_cast<int>(pushed.size()));
  report(rects);
}

}  // namespace quillop
