// The pixels behind a Cairo context, and what is written straight into them: opaque fills,
// translucent columns, and pre-drawn images composited with pixman.
#include "platform/cairo/paint_target.h"

#include <cairo.h>
#include <pixman.h>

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

namespace {

// Rows at least this wide are filled row by row; narrower boxes column by column.
constexpr int kWideRow = 16;

// Cairo's colour channel, 0 to 1, as 16 bits, rounded to the nearest.
std::uint32_t to_short(double d) {
  return std::uint32_t(d * 65535.0 + 0.5);
}

// x * a / 255 for 8-bit x and a, rounded as pixman rounds it.
std::uint32_t times(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

void fill_whole(const Paint& p, std::span<const Box> boxes, Color c) {
  const Target& target = p.pixels;
  if (!target) return;
  const std::uint32_t pixel = 0xFF000000u | c.rgb();  // premultiplied ARGB32, opaque
  for (const Box& b : boxes) {
    const Target::Block block = target.block(b);
    if (block.width == block.stride) {
      // All of a region painted apart, rows one after another: one run of memory.
      std::fill_n(block.first, std::ptrdiff_t(block.width) * block.height, pixel);
      continue;
    }
    if (block.width >= kWideRow) {
      std::uint32_t* row = block.first;
      for (int y = 0; y < block.height; ++y, row += block.stride)
        std::fill_n(row, block.width, pixel);
      continue;
    }
    // The boxes of a tick are mostly a few pixels wide and hundreds of rows tall: filled
    // column by column, a store a pixel, rather than with a short fill for every row, and
    // eight rows to a step, so that the loop's own count and test come once in eight stores.
    const std::ptrdiff_t stride = block.stride;
    for (int x = 0; x < block.width; ++x) {
      std::uint32_t* at = block.first + x;
      int y = 0;
      for (; y + 8 <= block.height; y += 8, at += 8 * stride) {
        for (int i = 0; i < 8; ++i) at[i * stride] = pixel;
      }
      for (; y < block.height; ++y, at += stride) *at = pixel;
    }
  }
}

void blend_whole(const Paint& p, const Box& b, Color c, double coverage) {
  const Target& target = p.pixels;
  if (!target) return;
  const double a = std::clamp(coverage, 0.0, 1.0);
  // The premultiplied source pixman composites: the top 8 bits of Cairo's 16-bit channels.
  const std::uint32_t source[4] = {to_short(c.b / 255.0 * a) >> 8, to_short(c.g / 255.0 * a) >> 8,
                                   to_short(c.r / 255.0 * a) >> 8, to_short(a) >> 8};
  const std::uint32_t keep = 255 - source[3];
  const auto over = [&](std::uint32_t d) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t channel =
          std::min<std::uint32_t>(255, source[i] + times((d >> (8 * i)) & 0xFF, keep));
      out |= channel << (8 * i);
    }
    return out;
  };
  // A pipe's edge runs down one colour mostly: the last pixel's result serves the next.
  const Target::Block block = target.block(b);
  std::uint32_t last_in = 0, last_out = over(0);
  const auto blend = [&](std::uint32_t* at) {
    const std::uint32_t d = *at;
    if (d != last_in) {
      last_in = d;
      last_out = over(d);
    }
    *at = last_out;
  };
  const std::ptrdiff_t stride = block.stride;
  for (int x = 0; x < block.width; ++x) {
    std::uint32_t* at = block.first + x;
    int y = 0;
    // Four rows at a time where all four hold the pixel just blended, as down most of an edge.
    for (; y + 4 <= block.height; y += 4, at += 4 * stride) {
      if (at[0] == last_in && at[stride] == last_in && at[2 * stride] == last_in &&
          at[3 * stride] == last_in) {
        at[0] = at[stride] = at[2 * stride] = at[3 * stride] = last_out;
      } else {
        for (int i = 0; i < 4; ++i) blend(at + i * stride);
      }
    }
    for (; y < block.height; ++y, at += stride) blend(at);
  }
}

void composite_whole(const Paint& p, const Box& b, cairo_surface_t* image, double image_x,
                     double image_y) {
  const Box on = b.intersected(p.pixels.bounds());
  const Target::Block block = p.pixels.block(on);
  if (!block.first) return;
  unsigned char* data = cairo_image_surface_get_data(image);
  if (!data) return;
  pixman_image_t* source = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
      reinterpret_cast<std::uint32_t*>(data), cairo_image_surface_get_stride(image));
  pixman_image_t* dest =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, block.width, block.height, block.first,
                               int(block.stride * std::ptrdiff_t(sizeof(std::uint32_t))));
  if (source && dest) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, int(on.x1 - image_x),
                             int(on.y1 - image_y), 0, 0, 0, 0, block.width, block.height);
  }
  if (dest) pixman_image_unref(dest);
  if (source) pixman_image_unref(source);
}

}  // namespace quillop
