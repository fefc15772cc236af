// Draws the game's icon with Cairo and hands it to SDL for the window. See sdl_window_icon.h.
#include "platform/sdl/sdl_window_icon.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/cairo/icon_art.h"

namespace quillop {
namespace {

// Large enough for a task bar on a dense screen; the desktop scales it down from there.
constexpr int kIconSize = 128;

}  // namespace

void set_window_icon(SDL_Window* window) {
  std::vector<std::uint32_t> pixels = icon_pixels(kIconSize);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;                // the desktop's own icon stands in: nothing the player needs
  SDL_SetWindowIcon(window, icon);  // SDL keeps a copy of its own
  SDL_FreeSurface(icon);
}

}  // namespace quillop
