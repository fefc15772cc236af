// Looks through the screen's visuals for a 32-bit 0x??RRGGBB true-colour one, and makes the
// window again on it where SDL cannot paint the screen's own. See x11_visual.h.
#include "platform/x11/x11_visual.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <initializer_list>

#include "platform/sdl/sdl_window.h"

namespace quillop {
namespace {

// Whether SDL can paint into, and convert to, pixels of this format: any that it knows as
// red, green and blue, not a colour map's indices.
bool paintable(Uint32 format) {
  return format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format) &&
         SDL_BITSPERPIXEL(format) >= 15;
}

}  // namespace

bool use_paintable_visual(SdlWindow& window, std::string* problem) {
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return true;
  if (paintable(SDL_GetWindowPixelFormat(window.sdl_window()))) return true;
  const unsigned long visual = x11_paintable_visual(window.sdl_window());
  if (!visual) return true;
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
  return window.recreate(problem);
}

unsigned long x11_paintable_visual(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return 0;
  for (const int depth : {24, 32}) {
    XVisualInfo want{};
    want.screen = XScreenNumberOfScreen(attributes.screen);
    want.depth = depth;
    want.c_class = TrueColor;
    want.red_mask = 0xFF0000;
    want.green_mask = 0xFF00;
    want.blue_mask = 0xFF;
    int count = 0;
    XVisualInfo* found =
        XGetVisualInfo(display,
                       VisualScreenMask | VisualDepthMask | VisualClassMask | VisualRedMaskMask |
                           VisualGreenMaskMask | VisualBlueMaskMask,
                       &want, &count);
    const unsigned long id = found && count > 0 ? found->visualid : 0;
    if (found) XFree(found);
    if (id) return id;
  }
  return 0;
}

}  // namespace quillop
