// The pixels behind a Cairo context, and opaque fills written straight into them.
#include "platform/cairo/paint_target.h"

#include <cairo.h>

#include <algorithm>

namespace quillop {

Target::Target(cairo_t* cr) {
  cairo_surface_t* surface = cairo_get_target(cr);
  data_ = cairo_image_surface_get_data(surface);
  stride_ = cairo_image_surface_get_stride(surface);
  w_ = cairo_image_surface_get_width(surface);
  h_ = cairo_image_surface_get_height(surface);
  cairo_surface_get_device_offset(surface, &dx_, &dy_);
}

void fill_whole(const Paint& p, std::span<const Box> boxes, Color c) {
  const Target& target = p.pixels;
  if (!target) return;
  const std::uint32_t pixel = 0xFF000000u | c.rgb();  // premultiplied ARGB32, opaque
  for (const Box& b : boxes)
    target.rows(b, [pixel](std::uint32_t* p, int n, int, int) { std::fill_n(p, n, pixel); });
}

}  // namespace quillop
