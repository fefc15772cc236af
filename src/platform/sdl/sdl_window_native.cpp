// What the SDL window tells of itself to the parts of other backends it is joined with: its
// size, whether SDL can paint it, and on X11 its connection and window. See sdl_window.h.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/sdl/sdl_window.h"

namespace quillop {

PixelSize SdlWindow::size() const {
  PixelSize size;
  SDL_GetWindowSize(sdl_window(), &size.width, &size.height);
  return size;
}

bool SdlWindow::paintable() const {
  const Uint32 format = SDL_GetWindowPixelFormat(sdl_window());
  return format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format) &&
         SDL_BITSPERPIXEL(format) >= 15;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// SDL's window-system view of the window, if it is on X11.
bool x11_info(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void* SdlWindow::x11_display() const {
  SDL_SysWMinfo info;
  return x11_info(sdl_window(), &info) ? info.info.x11.display : nullptr;
}

unsigned long SdlWindow::x11_window() const {
  SDL_SysWMinfo info;
  return x11_info(sdl_window(), &info) ? info.info.x11.window : 0;
}
#else
// SDL built without X11 (Windows, macOS): never on an X server.
void* SdlWindow::x11_display() const {
  return nullptr;
}

unsigned long SdlWindow::x11_window() const {
  return 0;
}
#endif

}  // namespace quillop
