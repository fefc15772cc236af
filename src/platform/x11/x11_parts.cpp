// The parts an SDL window is joined with where the build has X11: on an X server, the
// window's pixels go to it through shared memory and the loop waits on the X connection;
// elsewhere (Wayland, QUILLOP_X11=0 to compare the two) SDL's own framebuffer and wait.
// sdl/sdl_parts.cpp stands in for this file where there is no X11.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_framebuffer_presenter.h"
#include "platform/sdl/sdl_parts.h"
#include "platform/sdl/sdl_window.h"
#include "platform/x11/x11_event_wait.h"
#include "platform/x11/x11_shm_presenter.h"
#include "platform/x11/x11_visual.h"

namespace quillop {
namespace {

// Whether SDL can paint into, and convert to, pixels of this format: any that it knows as
// red, green and blue, not a colour map's indices.
bool paintable(Uint32 format) {
  return format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format) &&
         SDL_BITSPERPIXEL(format) >= 15;
}

}  // namespace

bool join_sdl_parts(SdlWindow& window, SdlWindow::RendererFactory renderers, std::string* problem) {
  const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  // SDL paints only windows whose pixels it has a format for: not those of a 30-bit screen's
  // own visual, say. A 32-bit visual of the same screen takes the game's pixels as they are,
  // and the X server shows them at the screen's depth.
  if (x11 && !paintable(SDL_GetWindowPixelFormat(window.sdl_window()))) {
    if (const unsigned long visual = x11_paintable_visual(window.sdl_window())) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
      if (!window.recreate(problem)) return false;
    }
  }
  const char* choice = std::getenv("QUILLOP_X11");
  if (x11 && !(choice && std::strcmp(choice, "0") == 0)) {
    if (auto presenter = X11ShmPresenter::open(window.sdl_window())) {
      window.use(std::move(presenter), std::move(renderers));
      if (auto wait = X11EventWait::open(window.sdl_window(), window.controllers()))
        window.use(std::move(wait));
      return true;
    }
  }
  return join_sdl_framebuffer(window, std::move(renderers), problem);
}

}  // namespace quillop
