// Where a pass of painting goes: Cairo's context for what only Cairo can draw, and the same
// pixels addressed directly for what is written straight in memory, by hand or by pixman
// (Cairo's own compositor, called without Cairo's setup around it).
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
typedef struct _cairo_surface cairo_surface_t;

namespace quillop {

// The pixels of a context's target.
class Target {
 public:
  explicit Target(cairo_t* cr);

  explicit operator bool() const { return data_ != nullptr; }

  // The target's extent, in the coordinates boxes are given in.
  Box bounds() const { return {-dx_, -dy_, w_ - dx_, h_ - dy_}; }

  // The whole pixels of a box on the target: the first, how many a row and how many rows,
  // and how far apart rows lie (in pixels). Parts off the target are left out.
  struct Block {
    std::uint32_t* first = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
  };
  Block block(const Box& b) const {
    const int x1 = std::clamp(int(b.x1 + dx_), 0, w_), x2 = std::clamp(int(b.x2 + dx_), 0, w_);
    const int y1 = std::clamp(int(b.y1 + dy_), 0, h_), y2 = std::clamp(int(b.y2 + dy_), 0, h_);
    if (x1 >= x2 || y1 >= y2) return {};
    return {reinterpret_cast<std::uint32_t*>(data_ + std::ptrdiff_t(y1) * stride_) + x1, x2 - x1,
            y2 - y1, stride_ / std::ptrdiff_t(sizeof(std::uint32_t))};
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

// Composites an opaque colour made `coverage` transparent (0 to 1) over a box on whole
// pixels, straight in the target's memory: the very pixels Cairo's fill of the box in that
// translucent colour writes (its colour rounded to 16 bits a channel, pixman's source of
// their top 8 bits, pixman's rounding of OVER), without the per-call setup of a fill and
// pixman's row-by-row compositing, which cost more than a 1-px column of a pipe's edge.
void blend_whole(const Paint& p, const Box& b, Color c, double coverage);

// Composites the part `b` (whole pixels, on the target) of an ARGB32 image surface whose
// corner lies at `image_at` (whole pixels) over the target, straight in its memory with
// pixman's OVER: the very operation Cairo's fill of `b` with the image as an unfiltered
// source at a whole-pixel offset comes to, without the fill's path, pattern and compositor
// setup, which cost more than a bird's thousand pixels themselves.
void composite_whole(const Paint& p, const Box& b, cairo_surface_t* image, double image_x,
                     double image_y);

}  // namespace quillop
