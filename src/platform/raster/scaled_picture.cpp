// The scene shown in a window of another size (scaled_picture.h). Drawn with pixman, Cairo's
// own rasteriser, straight rather than through a Cairo pattern: Cairo re-centres a scaling
// transform on each drawing's extent, so a part drawn alone could round differently from the
// same part of the whole picture, while one fixed transform gives every window pixel the
// same colour whatever is drawn with it.
#include "platform/raster/scaled_picture.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillop {

namespace {

// The largest whole-pixel picture of the scene's shape that fits the window, centred.
struct Placement {
  int x, y, w, h;
  double scale_x, scale_y;  // scene pixels per window pixel
};

Placement place(PixelView scene, PixelView window) {
  const double fit =
      std::min(double(window.width) / scene.width, double(window.height) / scene.height);
  const int w = std::clamp(int(std::lround(scene.width * fit)), 1, window.width);
  const int h = std::clamp(int(std::lround(scene.height * fit)), 1, window.height);
  return {(window.width - w) / 2,  (window.height - h) / 2, w, h,
          double(scene.width) / w, double(scene.height) / h};
}

// 16.16 fixed point, rounded to nearest (pixman's own macro truncates).
pixman_fixed_t fixed(double d) {
  return pixman_fixed_t(std::lround(d * 65536.0));
}

bool usable(PixelView v) {
  return v.pixels && v.width > 0 && v.height > 0;
}

pixman_image_t* image_of(PixelView v) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, v.width, v.height, v.pixels, v.stride);
}

// The scene as a source that window coordinates sample: bilinear, smooth at any scale and
// quick enough for every frame, with the edge pixels repeated outwards so that the picture's
// border does not fade into the bars. The transform is in 16.16 fixed point; it is made exact
// at the picture's centre (as Cairo does when it draws the whole picture), so the rounding of
// the scale shifts the samples least where the eye looks and by far less than a pixel anywhere.
pixman_image_t* picture_source(PixelView scene, const Placement& p) {
  pixman_image_t* source = image_of(scene);
  if (!source) return nullptr;
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  const auto axis = [&t](int i, double scale, double window_centre, double scene_centre) {
    const pixman_fixed_t m = fixed(scale);
    t.matrix[i][i] = m;
    t.matrix[i][2] = fixed(scene_centre) -
                     pixman_fixed_t((std::int64_t{m} * fixed(window_centre) + 0x8000) >> 16);
  };
  axis(0, p.scale_x, p.x + p.w / 2.0, scene.width / 2.0);
  axis(1, p.scale_y, p.y + p.h / 2.0, scene.height / 2.0);
  pixman_image_set_transform(source, &t);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  return source;
}

void draw_picture_part(pixman_image_t* source, pixman_image_t* window, int x1, int y1, int x2,
                       int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, window, x1, y1, 0, 0, x1, y1, x2 - x1,
                           y2 - y1);
}

void fill_black(pixman_image_t* window, const pixman_box32_t* boxes, int n) {
  const pixman_color_t black{0, 0, 0, 0xFFFF};
  pixman_image_fill_boxes(PIXMAN_OP_SRC, window, &black, n, boxes);
}

// The window pixels along one axis whose bilinear sample reads scene pixels [a, b). Window
// pixel i samples the scene at s = (i + 0.5 - origin) * scale and reads the two scene pixels
// either side of s - 0.5, so it reads [a, b) just where a - 0.5 <= s < b + 0.5. The bounds
// are widened by a tenth of a scene pixel for the transform's 16.16 rounding (a hundredth of
// a scene pixel across the widest window), and no further: every window pixel more is
// scaled and copied again every tick, down the whole height of a pipe's edge.
std::pair<int, int> reach(double a, double b, int origin, double scale, int size) {
  constexpr double kRounding = 0.1;
  const int from = int(std::ceil((a - 0.5 - kRounding) / scale + origin - 0.5));
  const int to = int(std::ceil((b + 0.5 + kRounding) / scale + origin - 0.5));
  return {std::clamp(from, origin, origin + size), std::clamp(to, origin, origin + size)};
}

}  // namespace

void draw_scaled(PixelView scene, PixelView window) {
  if (!usable(window)) return;
  pixman_image_t* to = image_of(window);
  if (!to) return;
  if (!usable(scene)) {
    const pixman_box32_t all{0, 0, window.width, window.height};
    fill_black(to, &all, 1);
    pixman_image_unref(to);
    return;
  }
  const Placement p = place(scene, window);
  const pixman_box32_t bars[] = {{0, 0, window.width, p.y},
                                 {0, p.y + p.h, window.width, window.height},
                                 {0, p.y, p.x, p.y + p.h},
                                 {p.x + p.w, p.y, window.width, p.y + p.h}};
  fill_black(to, bars, 4);
  if (pixman_image_t* source = picture_source(scene, p)) {
    draw_picture_part(source, to, p.x, p.y, p.x + p.w, p.y + p.h);
    pixman_image_unref(source);
  }
  pixman_image_unref(to);
}

std::vector<Box> draw_scaled(PixelView scene, PixelView window, const std::vector<Box>& regions) {
  std::vector<Box> drawn;
  if (!usable(window) || !usable(scene) || regions.empty()) return drawn;
  const Placement p = place(scene, window);
  pixman_image_t* to = image_of(window);
  pixman_image_t* source = to ? picture_source(scene, p) : nullptr;
  if (source) {
    for (const Box& r : regions) {
      const auto [x1, x2] = reach(r.x1, r.x2, p.x, p.scale_x, p.w);
      const auto [y1, y2] = reach(r.y1, r.y2, p.y, p.scale_y, p.h);
      if (x2 <= x1 || y2 <= y1) continue;
      draw_picture_part(source, to, x1, y1, x2, y2);
      drawn.push_back({double(x1), double(y1), double(x2), double(y2)});
    }
    pixman_image_unref(source);
  }
  if (to) pixman_image_unref(to);
  return drawn;
}

}  // namespace quillop
