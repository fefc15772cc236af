// Picks an X visual the game can paint into, for screens whose own visual SDL cannot paint
// (30-bit colour, say). Binds: Xlib.
#pragma once

struct SDL_Window;

namespace quillop {

// A true-colour visual whose pixels are 32 bits of 0x??RRGGBB, the layout the game paints, on
// the X screen a window of SDL's is on: of depth 24 if there is one, else of depth 32. As the
// id SDL's SDL_VIDEO_X11_WINDOW_VISUALID hint takes; 0 if the window is not on X11 or the
// screen has no such visual.
unsigned long x11_paintable_visual(SDL_Window* window);

}  // namespace quillop
