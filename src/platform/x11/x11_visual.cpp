// Looks through the screen's visuals for a 32-bit 0x??RRGGBB true-colour one. See
// x11_visual.h.
#include "platform/x11/x11_visual.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <initializer_list>

namespace quillop {

unsigned long x11_paintable_visual(const X11Handles& window) {
  if (!window) return 0;
  Display* display = static_cast<Display*>(window.display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window.window, &attributes)) return 0;
  // Depth 24 is tried before 32, so a 24-bit match is returned even where a 32-bit one also
  // exists.
  for (const int depth : {24, 32}) {
    XVisualInfo want{};
    // The Screen pointer from the window's attributes becomes the screen index that
    // VisualScreenMask matches against.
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
    // Only the first match's id is kept; the list is freed before returning or trying the next
    // depth.
    const unsigned long id = found && count > 0 ? found->visualid : 0;
    if (found) XFree(found);
    if (id) return id;
  }
  return 0;
}

}  // namespace quillop
