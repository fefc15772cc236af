// The window's icon, drawn by the same code as the launcher's icon files.
#pragma once

struct SDL_Window;

namespace quillop {

// Gives the window the game's icon, the same picture the launcher shows, so that a task bar
// or window switcher shows the birds rather than a blank square.
void set_window_icon(SDL_Window* window);

}  // namespace quillop
