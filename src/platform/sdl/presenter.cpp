// What every presenter shares: telling the measuring hook what a frame pushed. See presenter.h.
#include "platform/sdl/presenter.h"

#include <SDL.h>

namespace quillop {

void Presenter::report(const SDL_Rect* rects, int count) const {
  if (!hook_) return;
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    boxes.push_back({double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)});
  }
  hook_(boxes);
}

}  // namespace quillop
