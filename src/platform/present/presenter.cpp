// What every presenter shares: telling the measuring hook what a frame pushed. See presenter.h.
#include "platform/present/presenter.h"

namespace quillop {

void Presenter::report(const std::vector<PixelRect>& rects) const {
  if (!hook_) return;
  std::vector<Box> boxes;
  for (const PixelRect& r : rects) boxes.push_back(r.box());
  hook_(boxes);
}

}  // namespace quillop
