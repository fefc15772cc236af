// The regions a repaint covers, made from the canvas's damage: the same for every renderer,
// the desktop's and the page's. Free of any drawing library.
#pragma once

#include <vector>

#include "platform/api/geometry.h"

namespace quillop {

// Turns the canvas's damage into whole-pixel regions on a surface of `width` by `height`
// that do not overlap, joining nearby ones where that saves work; the whole surface alone
// where one full repaint is cheaper. Damage off the surface or not finite is dropped.
std::vector<Box> merge_damage(const std::vector<Box>& damage, int width, int height);

}  // namespace quillop
