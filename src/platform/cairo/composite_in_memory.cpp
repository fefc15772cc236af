// Compositing straight in memory, rounded as Cairo's compositor rounds. A pipe's sub-pixel
// sides and the pre-drawn ovals and texts are a handful of narrow boxes a frame; through
// Cairo each would be a path, a composite set up and a call into pixman.
#include "platform/cairo/composite_in_memory.h"

#include <cairo.h>

#include <algorithm>

namespace quillop {

// Each channel: x * (255 - alpha) / 255 to the nearest, then added with saturation. Two
// channels at a time, in the halves of 32 bits.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t alpha = src >> 24;
  if (alpha == 255) return src;
  if (src == 0) return dst;  // the clear margins of a pre-drawn image
  const std::uint32_t keep = 255 - alpha;
  constexpr std::uint32_t kLow = 0x00FF00FFu, kRound = 0x00800080u;
  std::uint32_t rb = (dst & kLow) * keep + kRound;
  rb = ((rb + ((rb >> 8) & kLow)) >> 8) & kLow;
  std::uint32_t ag = ((dst >> 8) & kLow) * keep + kRound;
  ag = ((ag + ((ag >> 8) & kLow)) >> 8) & kLow;
  // Saturating sums, each channel kept in its half with room for its carry.
  rb += src & kLow;
  ag += (src >> 8) & kLow;
  rb |= 0x01000100u - ((rb >> 8) & kLow);
  ag |= 0x01000100u - ((ag >> 8) & kLow);
  return (rb & kLow) | (ag & kLow) << 8;
}

// Each channel (times alpha) to 16 bits, rounded, then its top 8 bits.
std::uint32_t translucent(Color c, double alpha) {
  const auto to8 = [](double v) { return std::uint32_t(std::uint16_t(v * 65535.0 + 0.5)) >> 8; };
  return to8(alpha) << 24 | to8(c.r / 255.0 * alpha) << 16 | to8(c.g / 255.0 * alpha) << 8 |
         to8(c.b / 255.0 * alpha);
}

void blend_whole(const Paint& p, std::span<const std::pair<Box, double>> boxes, Color c) {
  const Target& target = p.pixels;
  if (!target) return;
  for (const auto& [b, alpha] : boxes) {
    const std::uint32_t src = translucent(c, std::clamp(alpha, 0.0, 1.0));
    target.rows(b, [src](std::uint32_t* p, int n, int, int) {
      for (int i = 0; i < n; ++i) p[i] = over(src, p[i]);
    });
  }
}

void composite_whole(const Paint& p, std::span<const Box> boxes, cairo_surface_t* image, int left,
                     int top) {
  const Target& target = p.pixels;
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (!target || !data) return;
  const int stride = cairo_image_surface_get_stride(image);
  const Box within{double(left), double(top), double(left + cairo_image_surface_get_width(image)),
                   double(top + cairo_image_surface_get_height(image))};
  for (const Box& b : boxes) {
    target.rows(b.intersected(within), [&](std::uint32_t* p, int n, int y, int x) {
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y - top) * stride) +
          (x - left);
      for (int i = 0; i < n; ++i) p[i] = over(from[i], p[i]);
    });
  }
}

}  // namespace quillop
