// SDL's own parts for a window: its framebuffer to present through, its wait to sleep in.
#include <SDL.h>

#include "platform/sdl/sdl_framebuffer_presenter.h"
#include "platform/sdl/sdl_parts.h"

namespace quillop {

bool join_sdl_framebuffer(SdlWindow& window, SdlWindow::RendererFactory renderers,
                          std::string* problem) {
  // A window nothing can be drawn on would stay black while the game went on unseen.
  if (!SDL_GetWindowSurface(window.sdl_window())) {
    if (problem) *problem = std::string("cannot draw on this screen: ") + SDL_GetError();
    return false;
  }
  window.use(std::make_unique<SdlFramebufferPresenter>(window.sdl_window()), std::move(renderers));
  return true;
}

}  // namespace quillop
