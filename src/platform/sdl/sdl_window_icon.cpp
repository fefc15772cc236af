// Hands the window's icon to SDL. See sdl_window_icon.h.
#include "platform/sdl/sdl_window_icon.h"

#include <SDL.h>

namespace quillop {

void set_window_icon(SDL_Window* window, const std::uint32_t* pixels, int size) {
  // SDL reads the pixels, never writes them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;                // the desktop's own icon stands in: nothing the player needs
  SDL_SetWindowIcon(window, icon);  // SDL keeps a copy of its own
  SDL_FreeSurface(icon);
}

}  // namespace quillop
