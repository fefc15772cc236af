// Full-screen mode's one owner: see sdl_fullscreen.h.
#include "platform/sdl/sdl_fullscreen.h"

#include <SDL.h>

namespace quillop {

void SdlFullscreen::set_screen(int x, int y, int width, int height) {
  screen_x_ = x;
  screen_y_ = y;
  screen_w_ = width;
  screen_h_ = height;
}

void SdlFullscreen::request(bool on) {
  // The player's --windowed stands until the player asks otherwise.
  if (on && windowed_start_ && !shown_) on = false;
  apply(on);
}

void SdlFullscreen::apply(bool on) {
  wanted_ = on;
  changed_ = true;
  // Nothing to point at in the game: the pointer only shows where there is a desktop around.
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  if (on && !shown_) {
    pending_ = true;  // the borderless screen-sized window stands in until then
  } else if (on) {
    // Back to the borderless screen-sized window the game starts in, then full-screen:
    // where no window manager takes up the request, the first is what the player sees.
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen_x_, screen_y_);
    SDL_SetWindowSize(window_, screen_w_, screen_h_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    pending_ = false;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, screen_w_ * 3 / 4, screen_h_ * 3 / 4);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void SdlFullscreen::after_frame() {
  shown_ = true;
  if (!pending_) return;
  pending_ = false;
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  changed_ = true;
}

bool SdlFullscreen::take_changed() {
  const bool was = changed_;
  changed_ = false;
  return was;
}

}  // namespace quillop
