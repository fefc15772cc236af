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
  // A window stays as the player sized and placed it: Escape there (a controller's Back
  // too) is nothing to do.
  if (!on && in_window_) return;
  wanted_ = on;
  changed_ = true;
  // Nothing to point at in the game: the pointer only shows where there is a desktop around.
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  if (on) {
    if (in_window_) window_place_ = place_now();
    in_window_ = false;
    placing_.reset();
    if (shown_) {
      to_fullscreen();
    } else {
      pending_ = true;  // the borderless screen-sized window stands in until then
    }
  } else {
    pending_ = false;
    in_window_ = true;
    to_window();
  }
}

void SdlFullscreen::to_fullscreen() {
  // Back to the borderless screen-sized window the game starts in, then full-screen: where
  // no window manager takes up the request, the first is what the player sees.
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, screen_x_, screen_y_);
  SDL_SetWindowSize(window_, screen_w_, screen_h_);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlFullscreen::to_window() {
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowResizable(window_, SDL_TRUE);
  if (window_place_) {
    SDL_SetWindowSize(window_, window_place_->width, window_place_->height);
    place_at(window_place_->x, window_place_->y);
  } else {
    const int width = screen_w_ * 3 / 4, height = screen_h_ * 3 / 4;
    SDL_SetWindowSize(window_, width, height);
    place_at(screen_x_ + (screen_w_ - width) / 2, screen_y_ + (screen_h_ - height) / 2);
  }
}

void SdlFullscreen::place_at(int x, int y) {
  placing_ = Place{x, y, 0, 0};
  placed_with_ = frame_now();
  SDL_SetWindowPosition(window_, x, y);
}

// A window manager frames the window again only some time after it has its border back, and
// SDL puts the window's inside where asked by the frame it knew then: until the window is
// there, the first frame that differs from that one means putting it there once more.
void SdlFullscreen::place_again() {
  if (!placing_) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (x == placing_->x && y == placing_->y) {
    placing_.reset();
  } else if (!(frame_now() == placed_with_)) {
    SDL_SetWindowPosition(window_, placing_->x, placing_->y);
    placing_.reset();  // once: a manager that puts it elsewhere has the last word
  }
}

SdlFullscreen::Frame SdlFullscreen::frame_now() const {
  Frame frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, nullptr, nullptr) != 0) return {};
  return frame;
}

SdlFullscreen::Place SdlFullscreen::place_now() const {
  Place place{};
  SDL_GetWindowPosition(window_, &place.x, &place.y);
  SDL_GetWindowSize(window_, &place.width, &place.height);
  return place;
}

void SdlFullscreen::after_frame() {
  shown_ = true;
  place_again();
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
