// Picks an X visual the game can paint into, for screens whose own visual the window's
// painting cannot take (30-bit colour, say): the window is then made again on it by whoever
// owns it. Binds: Xlib.
#pragma once

#include "platform/x11/x11_handles.h"

namespace quillop {

// A true-colour visual whose pixels are 32 bits of 0x??RRGGBB, the layout the game paints, on
// the X screen `window` is on: of depth 24 if there is one, else of depth 32 (the X server
// shows them at the screen's depth). As the id an X visual is named by; 0 if the handles are
// none or the screen has no such visual.
unsigned long x11_paintable_visual(const X11Handles& window);

}  // namespace quillop
