// Where a pass of painting goes: Cairo's context for what only Cairo can draw, and the same
// pixels addressed directly for what is written straight in memory.
//
// - Image surfaces only (the renderer paints into nothing else, always ARGB32); for any other
//   target the pixels are absent and a pass paints nothing.
// - Cairo's image surfaces draw at once, so the two ways may take turns; the pass flushes the
//   surface before it and marks it dirty after.
// - Addresses are the context's device space: a region painted into pixels of its own
//   starts at the region's corner (a whole pixel), which is then the target's first pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/api/canvas.h"

typedef struct _cairo cairo_t;

namespace quillop {

// The pixels of a context's target.
class Target {
 public:
  explicit Target(cairo_t* cr);

  explicit operator bool() const { return data_ != nullptr; }
  // For every row of b's whole pixels on the target: row(first pixel, count, y, x), y and x
  // those of the first pixel in device space. Parts off the target are left out.
  template <typename Row>
  void rows(const Box& b, Row row) const {
    const int x1 = std::clamp(int(b.x1 + dx_), 0, w_), x2 = std::clamp(int(b.x2 + dx_), 0, w_);
    const int y1 = std::clamp(int(b.y1 + dy_), 0, h_), y2 = std::clamp(int(b.y2 + dy_), 0, h_);
    if (x1 >= x2) return;
    for (int y = y1; y < y2; ++y)
      row(reinterpret_cast<std::uint32_t*>(data_ + std::ptrdiff_t(y) * stride_) + x1, x2 - x1,
          int(y - dy_), int(x1 - dx_));
  }

 private:
  unsigned char* data_ = nullptr;
  int stride_ = 0, w_ = 0, h_ = 0;
  double dx_ = 0, dy_ = 0;
};

struct Paint {
  cairo_t* cr;
  Target pixels;
};

// Fills boxes on whole pixels with an opaque colour straight in the target's memory: the very
// pixels Cairo's fill would write there, without its path, tessellation and compositing for
// each call, which cost more than the few narrow boxes of a frame themselves.
void fill_whole(const Paint& p, std::span<const Box> boxes, Color c);

}  // namespace quillop
