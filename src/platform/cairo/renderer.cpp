#include "platform/cairo/renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "platform/cairo/drawn_image.h"
#include "platform/cairo/oval_images.h"
#include "platform/cairo/text_images.h"
#include "platform/cairo/text_layout.h"

namespace quillop {

namespace {

// Repainting a region has a fixed cost (walking the shapes, one more request to the X server)
// worth about this many pixels; two regions are joined when the undamaged pixels their union
// adds come to no more than that. Kept low: pixels that did not change cost their rows' memory
// traffic twice, here and in the X server, and joining the strips above and below a pipe's
// opening, or two birds side by side, adds far more of them than the region saves.
constexpr double kRegionOverheadPixels = 1024;
// Past this many regions, or this share of the surface, one full repaint is cheaper.
constexpr std::size_t kMaxRegions = 48;
constexpr double kFullRepaintShare = 0.6;

double area(const Box& b) {
  return b.empty() ? 0.0 : b.width() * b.height();
}

Box rounded_out(const Box& b) {
  return {std::floor(b.x1), std::floor(b.y1), std::ceil(b.x2), std::ceil(b.y2)};
}

bool finite(const Box& b) {
  return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

// Whether repainting a and b as one box costs no more than repainting them apart.
bool worth_uniting(const Box& a, const Box& b) {
  const double covered = area(a) + area(b) - area(a.intersected(b));
  return area(a.united(b)) - covered <= kRegionOverheadPixels;
}

// The parts of b outside o: up to four boxes, the bands above and below o and the pieces
// beside it.
void subtract(const Box& b, const Box& o, std::vector<Box>& out) {
  if (!b.intersects(o)) {
    out.push_back(b);
    return;
  }
  if (o.y1 > b.y1) out.push_back({b.x1, b.y1, b.x2, o.y1});
  if (o.y2 < b.y2) out.push_back({b.x1, o.y2, b.x2, b.y2});
  const double y1 = std::max(b.y1, o.y1), y2 = std::min(b.y2, o.y2);
  if (o.x1 > b.x1) out.push_back({b.x1, y1, o.x1, y2});
  if (o.x2 < b.x2) out.push_back({o.x2, y1, b.x2, y2});
}

// Turns the canvas's damage into whole-pixel regions on the surface that do not overlap.
// Overlapping or nearby regions are joined where that saves work; where joining would
// repaint much that is undamaged (a full-height pipe passing under a wide text), the later
// region keeps only its parts outside the earlier one.
std::vector<Box> merge_damage(const std::vector<Box>& damage, int width, int height) {
  const Box surface{0, 0, double(width), double(height)};
  std::vector<Box> regions, pieces, next;
  for (const Box& d : damage) {
    Box b = rounded_out(d).intersected(surface);
    if (!finite(b) || b.empty()) continue;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < regions.size(); ++i) {
        if (!worth_uniting(regions[i], b)) continue;
        b = b.united(regions[i]);
        regions[i] = regions.back();
        regions.pop_back();
        grew = true;
        break;
      }
    }
    pieces.assign(1, b);
    for (const Box& r : regions) {
      if (!r.intersects(b)) continue;
      next.clear();
      for (const Box& p : pieces) subtract(p, r, next);
      pieces.swap(next);
    }
    regions.insert(regions.end(), pieces.begin(), pieces.end());
    if (regions.size() > kMaxRegions) return {surface};
  }
  double total = 0;
  for (const Box& r : regions) total += area(r);
  if (total >= kFullRepaintShare * area(surface)) return {surface};
  return regions;
}

// An oval or rectangle flat in either direction (a pipe clamped to nothing at a screen's
// edge) covers no pixel, so it draws nothing, its outline neither. Texts are drawn as they are.
bool has_area(const Shape& s) {
  return s.kind == ShapeKind::text || !s.box.empty();
}

void set_colour(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// The pixels of a context's target, addressed as the context's device space: a region painted
// into pixels of its own starts at the region's corner (a whole pixel), which is then the
// target's first pixel.
class Target {
 public:
  explicit Target(cairo_t* cr) {
    cairo_surface_t* surface = cairo_get_target(cr);
    data_ = cairo_image_surface_get_data(surface);
    stride_ = cairo_image_surface_get_stride(surface);
    w_ = cairo_image_surface_get_width(surface);
    h_ = cairo_image_surface_get_height(surface);
    cairo_surface_get_device_offset(surface, &dx_, &dy_);
  }

  explicit operator bool() const { return data_ != nullptr; }
  // For every row of b's whole pixels on the target: the row's first pixel and their count.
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
  unsigned char* data_;
  int stride_, w_, h_;
  double dx_ = 0, dy_ = 0;
};

// Where a pass of painting goes: Cairo's context for what only Cairo can draw, and the same
// pixels for what is written straight in memory. (Cairo's image surfaces draw at once, so
// the two may take turns; the pass flushes the surface before it and marks it dirty after.)
struct Paint {
  cairo_t* cr;
  Target pixels;
};

// Fills boxes on whole pixels with an opaque colour straight in the target's memory: the very
// pixels Cairo's fill would write there, without its path, tessellation and compositing
// for each call, which cost more than the few narrow boxes of a frame themselves.
void fill_whole(const Paint& p, std::span<const Box> boxes, Color c) {
  const Target& target = p.pixels;
  if (!target) return;
  const std::uint32_t pixel = 0xFF000000u | c.rgb();  // premultiplied ARGB32, opaque
  for (const Box& b : boxes)
    target.rows(b, [pixel](std::uint32_t* p, int n, int, int) { std::fill_n(p, n, pixel); });
}

}  // namespace

// A premultiplied ARGB32 pixel composited over another, each channel rounded as Cairo's
// compositor rounds it (x * (255 - alpha) / 255 to the nearest, then added with saturation),
// so that the result is the very pixel its OVER gives. Two channels at a time, in the halves
// of 32 bits.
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

// The premultiplied pixel Cairo makes of a colour at `alpha` for compositing: each channel
// (times alpha) to 16 bits, rounded, then its top 8 bits.
std::uint32_t translucent(Color c, double alpha) {
  const auto to8 = [](double v) { return std::uint32_t(std::uint16_t(v * 65535.0 + 0.5)) >> 8; };
  return to8(alpha) << 24 | to8(c.r / 255.0 * alpha) << 16 | to8(c.g / 255.0 * alpha) << 8 |
         to8(c.b / 255.0 * alpha);
}

namespace {

// Boxes on whole pixels, each covered by `c` at its own alpha (0..1), composited straight in
// the target's memory: what Cairo's fill of each in that translucent colour gives.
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

// The parts of a pre-drawn image within the boxes (whole pixels), composited over the target
// where the image's first pixel lies at (left, top): what Cairo's fill with the image as its
// source, at whole pixels and unfiltered, gives.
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

// Adds a box to the path.
void add_box(cairo_t* cr, const Box& b) {
  cairo_rectangle(cr, b.x1, b.y1, b.width(), b.height());
}

// Adds to the path the parts of b inside the regions; whether there were any.
bool add_parts(cairo_t* cr, const Box& b, std::span<const Box> regions) {
  bool any = false;
  for (const Box& r : regions) {
    const Box p = b.intersected(r);
    if (p.empty()) continue;
    add_box(cr, p);
    any = true;
  }
  return any;
}

// Boxes to fill in one colour, cut at whole pixels into those that cover whole pixels and
// the thin ones along sub-pixel edges. Boxes on whole pixels are plain memory fills; Cairo
// rasterises a set of boxes with coverage, at a cost that grows with the area the set spans,
// as soon as one box is not, so each thin one goes in a fill of its own. Cutting at whole pixels
// puts every pixel in one box only, so each gets the very coverage it would get from the uncut box.
class Pieces {
 public:
  void add(const Box& b) {
    if (b.empty()) return;
    Span xs[3], ys[3];
    const int nx = spans(b.x1, b.x2, xs), ny = spans(b.y1, b.y2, ys);
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        (xs[i].whole && ys[j].whole ? whole_ : partial_)
            .push_back({xs[i].from, ys[j].from, xs[i].to, ys[j].to});
      }
    }
  }
  // Fills what was added in `c` and forgets it.
  void fill(const Paint& p, Color c) {
    fill_whole(p, whole_, c);
    whole_.clear();
    columns_.clear();
    bool coloured = false;  // Cairo's source, set only for what Cairo draws
    for (const Box& b : partial_) {
      if (std::floor(b.y1) == b.y1 && std::floor(b.y2) == b.y2) {
        // A column within one pixel on whole rows: every pixel in it has the same coverage,
        // so it is filled as whole pixels in the colour made that transparent. (Cairo's
        // rasteriser would take its rows one by one.)
        const double x = std::floor(b.x1);
        columns_.push_back({{x, b.y1, x + 1, b.y2}, b.width()});
        continue;
      }
      if (!coloured) set_colour(p.cr, c);
      coloured = true;
      add_box(p.cr, b);
      cairo_fill(p.cr);
    }
    partial_.clear();
    blend_whole(p, columns_, c);
  }

 private:
  struct Span {
    double from, to;
    bool whole;
  };
  // [a, b) cut at whole pixels: the whole ones inside it, and a partial one at either end.
  static int spans(double a, double b, Span* out) {
    const double in_a = std::ceil(a), in_b = std::floor(b);
    if (in_a > in_b) {  // within one pixel
      out[0] = {a, b, false};
      return 1;
    }
    int n = 0;
    if (a < in_a) out[n++] = {a, in_a, false};
    if (in_a < in_b) out[n++] = {in_a, in_b, true};
    if (in_b < b) out[n++] = {in_b, b, false};
    return n;
  }
  std::vector<Box> whole_, partial_;
  std::vector<std::pair<Box, double>> columns_;
};

// An oval or rectangle drawn the plain way, its whole geometry: the path filled, then
// stroked in black (1 pixel wide, since the path is built in unscaled device space).
void draw_plainly(cairo_t* cr, const Shape& s) {
  const Box& b = s.box;
  if (!has_area(s)) return;
  if (s.kind == ShapeKind::rectangle) {
    cairo_rectangle(cr, b.x1, b.y1, b.width(), b.height());
  } else {
    const double rx = b.width() / 2, ry = b.height() / 2;
    cairo_save(cr);
    cairo_translate(cr, b.x1 + rx, b.y1 + ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
  }
  set_colour(cr, s.fill);
  cairo_fill_preserve(cr);
  set_colour(cr, palette::black);
  cairo_stroke(cr);
}

// A rectangle in the regions, drawn as boxes cut to them: the fill, then the outline, the
// box 1 px larger less the box 1 px smaller (what a 1-px stroke with mitred corners covers).
// All of it goes through Cairo's box filler, so pixels on sub-pixel edges get the coverage
// they always had, and each region costs only the pixels it shows.
void draw_rectangle(const Paint& p, const Shape& s, const std::vector<Box>& regions,
                    Pieces& pieces) {
  cairo_t* cr = p.cr;
  const Box& b = s.box;
  for (const Box& r : regions) pieces.add(b.intersected(r));
  pieces.fill(p, s.fill);

  const Box out = b.grown(0.5), in = b.grown(-0.5);
  if (in.empty()) {  // thinner than the outline: all black
    for (const Box& r : regions) pieces.add(out.intersected(r));
    pieces.fill(p, palette::black);
    return;
  }
  // The four sides do not overlap, but where they meet on a sub-pixel line they share pixels,
  // which must get their coverage from one fill. So they are filled in bands cut at whole
  // pixels: the rows of the top side, those of the bottom side, and between them the left and
  // the right side apart, each a thin box (the rasteriser's cost grows with what it spans).
  const Box sides[] = {{out.x1, out.y1, out.x2, in.y1},
                       {out.x1, in.y2, out.x2, out.y2},
                       {out.x1, in.y1, in.x1, in.y2},
                       {in.x2, in.y1, out.x2, in.y2}};
  const double top = std::ceil(in.y1), bottom = std::floor(in.y2);
  const double left = std::ceil(in.x1), right = std::floor(in.x2);
  Box bands[3];
  int n = 0;
  if (top >= bottom) {
    bands[n++] = out;
  } else {
    bands[n++] = {out.x1, out.y1, out.x2, top};
    bands[n++] = {out.x1, bottom, out.x2, out.y2};
    if (left > right) {
      bands[n++] = {out.x1, top, out.x2, bottom};
    } else {
      // The left and right sides alone: no pixel shared, so they are cut like a fill.
      for (const Box& r : regions) {
        pieces.add(sides[2].intersected(r).intersected({out.x1, top, left, bottom}));
        pieces.add(sides[3].intersected(r).intersected({right, top, out.x2, bottom}));
      }
      pieces.fill(p, palette::black);
    }
  }
  set_colour(cr, palette::black);
  for (int i = 0; i < n; ++i) {
    for (const Box& r : regions) {
      const Box area = bands[i].intersected(r);
      if (!area.empty() && add_parts(cr, area, sides)) cairo_fill(cr);
    }
  }
}

// Draws with the regions as the clip: for what cannot be cut to them by geometry.
template <typename Draw>
void draw_clipped(cairo_t* cr, const std::vector<Box>& regions, Draw draw) {
  cairo_save(cr);
  for (const Box& r : regions) cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  cairo_clip(cr);
  draw();
  cairo_restore(cr);
}

// `regions`: whole pixels, not overlapping, all touching the shape's extent.
void draw_shape(const Paint& p, const Shape& s, const std::vector<Box>& regions, TextLayouts& texts,
                TextImages& text_images, OvalImages& ovals, Pieces& pieces) {
  cairo_t* cr = p.cr;
  switch (s.kind) {
    case ShapeKind::rectangle: draw_rectangle(p, s, regions, pieces); break;
    case ShapeKind::oval: {
      const OvalImages::Placed image = ovals.find(s.box, s.fill);
      if (!image.pattern) {
        draw_clipped(cr, regions, [&] { draw_plainly(cr, s); });
        break;
      }
      cairo_surface_t* pixels = nullptr;
      cairo_pattern_get_surface(image.pattern, &pixels);
      composite_whole(p, regions, pixels, int(image.at.x1), int(image.at.y1));
      break;
    }
    case ShapeKind::text: {
      const TextImages::Placed image = text_images.find(s, texts);
      if (!image.image) {
        draw_clipped(cr, regions, [&] { texts.draw(cr, s); });
        break;
      }
      composite_whole(p, regions, image.image, image.left, image.top);
      break;
    }
  }
}

cairo_surface_t* surface_for(PixelView v) {
  if (!v.pixels || v.width <= 0 || v.height <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(v.pixels), CAIRO_FORMAT_ARGB32, v.width, v.height, v.stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

}  // namespace

OvalImages::~OvalImages() {
  for (Entry& e : entries_) {
    cairo_pattern_destroy(e.pattern);
    cairo_surface_destroy(e.image);
  }
}

OvalImages::Placed OvalImages::find(const Box& box, Color fill) {
  // A moving oval's size comes out of subtracting its moved sides, a little off in the last
  // bits from one move to the next; to the 4096th of a pixel it stays the same oval.
  const double w = std::round(box.width() * 4096) / 4096;
  const double h = std::round(box.height() * 4096) / 4096;
  if (!finite(box) || !(w > 0 && h > 0) || w > kLargest || h > kLargest) return {};
  // The oval's corner, rounded to an eighth of a pixel: a whole pixel and the eighths past it.
  const double x8 = std::round(box.x1 * 8), y8 = std::round(box.y1 * 8);
  const double x = std::floor(x8 / 8), y = std::floor(y8 / 8);
  const int phase_x = int(x8 - x * 8), phase_y = int(y8 - y * 8);
  const std::uint32_t rgb = fill.rgb();
  ++clock_;

  Entry* hit = nullptr;
  for (Entry& e : entries_) {
    if (e.width == w && e.height == h && e.rgb == rgb && e.phase_x == phase_x &&
        e.phase_y == phase_y) {
      hit = &e;
      break;
    }
  }
  if (!hit) {
    // One pixel of margin on the left and top, room for the outline's half pixel and its
    // anti-aliasing on the right and bottom.
    const int iw = int(std::ceil(phase_x / 8.0 + w + 1.5));
    const int ih = int(std::ceil(phase_y / 8.0 + h + 1.5));
    Shape oval;
    oval.kind = ShapeKind::oval;
    oval.box = {1 + phase_x / 8.0, 1 + phase_y / 8.0, 1 + phase_x / 8.0 + w, 1 + phase_y / 8.0 + h};
    oval.fill = fill;
    cairo_surface_t* image =
        drawn_image(iw, ih, 0, 0, [&](cairo_t* cr) { draw_plainly(cr, oval); });
    if (!image) return {};
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    const Entry made{w, h, rgb, phase_x, phase_y, image, pattern, 0};
    if (entries_.size() < kCapacity) {
      hit = &entries_.emplace_back(made);
    } else {
      hit = &*std::min_element(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.used < b.used; });
      cairo_pattern_destroy(hit->pattern);
      cairo_surface_destroy(hit->image);
      *hit = made;
    }
  }
  hit->used = clock_;
  const double left = x - 1, top = y - 1;
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -left, -top);
  cairo_pattern_set_matrix(hit->pattern, &m);
  return {hit->pattern,
          {left, top, left + cairo_image_surface_get_width(hit->image),
           top + cairo_image_surface_get_height(hit->image)}};
}

void cairo_over(PixelView into, PixelView from) {
  cairo_surface_t* to = surface_for(into);
  cairo_surface_t* source = surface_for(from);
  if (to && source) {
    cairo_t* cr = cairo_create(to);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, into.width, into.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(to);
  }
  if (source) cairo_surface_destroy(source);
  if (to) cairo_surface_destroy(to);
}

void cairo_over(PixelView into, Color c, double alpha) {
  cairo_surface_t* to = surface_for(into);
  if (!to) return;
  cairo_t* cr = cairo_create(to);
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
  cairo_rectangle(cr, 0, 0, into.width, into.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(to);
  cairo_surface_destroy(to);
}

void draw_shape_plainly(PixelView into, const Shape& shape) {
  if (shape.kind == ShapeKind::text || !finite(shape.box) || !has_area(shape)) return;
  cairo_surface_t* s = surface_for(into);
  if (!s) return;
  cairo_t* cr = cairo_create(s);
  cairo_set_line_width(cr, 1.0);
  draw_plainly(cr, shape);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
}

struct Renderer::Impl {
  Canvas& canvas;
  // Shared with the measurer installed on the canvas, which may outlive the renderer.
  std::shared_ptr<TextLayouts> texts = std::make_shared<TextLayouts>();

  // The drawing context for the last scene, kept while the scene's memory stays the same.
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PixelView view;
  OvalImages ovals;
  TextImages text_images;
  // Kept for their memory: the regions a shape touches, the boxes a rectangle is cut into.
  std::vector<Box> touched;
  Pieces pieces;

  explicit Impl(Canvas& c) : canvas(c) {}
  ~Impl() { release(); }

  void release() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    cr = nullptr;
    surface = nullptr;
    view = {};
  }

  cairo_t* context_for(PixelView scene) {
    if (cr && scene.pixels == view.pixels && scene.width == view.width &&
        scene.height == view.height && scene.stride == view.stride) {
      // Whoever owns the pixels may have written them since; tell Cairo.
      cairo_surface_mark_dirty(surface);
      return cr;
    }
    release();
    surface = surface_for(scene);
    if (!surface) return nullptr;
    cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.0);
    view = scene;
    return cr;
  }

  bool paint(PixelView scene, const std::vector<Box>& regions) {
    cairo_t* c = context_for(scene);
    if (!c) return false;
    const bool ok = draw(c, regions);
    if (!ok) release();  // a context in error draws nothing more; start afresh next time
    return ok;
  }

  // One region into pixels of its own, through a context made for them alone: a frame's
  // regions go to different places each time.
  bool paint_apart(const Box& region, PixelView pixels) {
    cairo_surface_t* s = surface_for(pixels);
    if (!s) return false;
    cairo_surface_set_device_offset(s, -region.x1, -region.y1);
    cairo_t* c = cairo_create(s);
    cairo_set_line_width(c, 1.0);
    const bool ok = draw(c, {region});
    cairo_destroy(c);
    cairo_surface_destroy(s);
    return ok;
  }

  bool draw(cairo_t* c, const std::vector<Box>& regions) {
    // The regions are whole pixels and do not overlap, so each shape can be drawn in all of
    // them at once, cut to them by geometry rather than by a clip, in drawing order.
    cairo_new_path(c);
    cairo_surface_t* target = cairo_get_target(c);
    cairo_surface_flush(target);
    const Paint p{c, Target(c)};
    if (!p.pixels) return false;
    fill_whole(p, regions, canvas.background());
    const std::vector<Shape>& shapes = canvas.shapes();
    for (const Shape& s : shapes) {
      if (!finite(s.box) || !has_area(s)) continue;
      touched.clear();
      for (const Box& r : regions) {
        if (s.extent.intersects(r)) touched.push_back(r);
      }
      if (!touched.empty()) draw_shape(p, s, touched, *texts, text_images, ovals, pieces);
    }
    cairo_surface_mark_dirty(target);
    cairo_surface_flush(target);
    if (texts->cached() > 0) texts->forget_gone(shapes);
    if (text_images.size() > 0) text_images.forget_gone(shapes);
    return cairo_status(c) == CAIRO_STATUS_SUCCESS;
  }

  Box whole() const { return {0, 0, double(canvas.width()), double(canvas.height())}; }
};

Renderer::Renderer(Canvas& canvas) : impl_(std::make_unique<Impl>(canvas)) {
  canvas.set_text_measurer([texts = impl_->texts](const Shape& s) { return texts->extent(s); });
}

Renderer::~Renderer() = default;

std::vector<Box> Renderer::repaint(PixelView scene) {
  const std::vector<Box> damage = impl_->canvas.take_damage();
  if (damage.empty()) return {};
  std::vector<Box> regions = merge_damage(damage, impl_->canvas.width(), impl_->canvas.height());
  if (regions.empty() || !impl_->paint(scene, regions)) return {};
  return regions;
}

void Renderer::repaint_all(PixelView scene) {
  impl_->canvas.take_damage();
  impl_->paint(scene, {impl_->whole()});
}

std::vector<Box> Renderer::take_regions(bool all) {
  const std::vector<Box> damage = impl_->canvas.take_damage();
  if (all) return {impl_->whole()};
  if (damage.empty()) return {};
  return merge_damage(damage, impl_->canvas.width(), impl_->canvas.height());
}

bool Renderer::paint_region(const Box& region, PixelView pixels) {
  return impl_->paint_apart(region, pixels);
}

}  // namespace quillop
