// Picks an X visual the game can paint into, for screens whose own visual SDL cannot paint
// (30-bit colour, say), and makes the game's window again on it. Binds: Xlib.
#pragma once

#include <string>

struct SDL_Window;

namespace quillop {

class SdlWindow;

// On X11, where SDL cannot paint the (still hidden) window's pixels, not having a format for
// them (a 30-bit screen's own visual), makes the window again on the visual below: a 32-bit
// visual of the same screen takes the game's pixels as they are, and the X server shows them
// at the screen's depth. False, with one line for the player in `problem`, only if the
// window could not be made again; elsewhere, or where SDL can paint it, does nothing.
bool use_paintable_visual(SdlWindow& window, std::string* problem);

// A true-colour visual whose pixels are 32 bits of 0x??RRGGBB, the layout the game paints, on
// the X screen a window of SDL's is on: of depth 24 if there is one, else of depth 32. As the
// id SDL's SDL_VIDEO_X11_WINDOW_VISUALID hint takes; 0 if the window is not on X11 or the
// screen has no such visual.
unsigned long x11_paintable_visual(SDL_Window* window);

}  // namespace quillop
