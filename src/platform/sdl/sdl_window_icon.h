// The window's icon, from pixels its caller drew (the same picture as the launcher's icon
// files), so that a task bar or window switcher shows the birds rather than a blank square.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace quillop {

// Gives the window `size` by `size` pixels 0xAARRGGBB, row by row, straight alpha, as its
// icon. SDL keeps a copy of its own.
void set_window_icon(SDL_Window* window, const std::uint32_t* pixels, int size);

}  // namespace quillop
