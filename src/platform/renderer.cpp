#include "platform/renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/text_layout.h"

namespace quillop {

namespace {

// Repainting a region has a fixed cost (clip, background, walking the shapes) worth about
// this many pixels; two regions are joined when the undamaged pixels their union adds come
// to no more than that.
constexpr double kRegionOverheadPixels = 4096;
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

void set_colour(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// Fills the current path and strokes it in black; the line width stays 1 pixel because the
// path was built in (unscaled) device space.
void fill_and_outline(cairo_t* cr, Color fill) {
  set_colour(cr, fill);
  cairo_fill_preserve(cr);
  set_colour(cr, palette::black);
  cairo_stroke(cr);
}

void draw_shape(cairo_t* cr, const Shape& s, TextLayouts& texts) {
  if (!finite(s.box)) return;
  const Box& b = s.box;
  switch (s.kind) {
    case ShapeKind::rectangle:
      cairo_rectangle(cr, b.x1, b.y1, b.width(), b.height());
      fill_and_outline(cr, s.fill);
      break;
    case ShapeKind::oval: {
      const double rx = b.width() / 2, ry = b.height() / 2;
      if (rx <= 0 || ry <= 0) {
        // A flat oval is only its outline; scaling by zero would break the context.
        cairo_move_to(cr, b.x1, b.y1);
        cairo_line_to(cr, b.x2, b.y2);
        set_colour(cr, palette::black);
        cairo_stroke(cr);
        break;
      }
      cairo_save(cr);
      cairo_translate(cr, b.x1 + rx, b.y1 + ry);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
      cairo_restore(cr);
      fill_and_outline(cr, s.fill);
      break;
    }
    case ShapeKind::text:
      texts.draw(cr, s);
      break;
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

struct Renderer::Impl {
  Canvas& canvas;
  // Shared with the measurer installed on the canvas, which may outlive the renderer.
  std::shared_ptr<TextLayouts> texts = std::make_shared<TextLayouts>();

  // The drawing context for the last scene, kept while the scene's memory stays the same.
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PixelView view;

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
    const std::vector<Shape>& shapes = canvas.shapes();
    for (const Box& r : regions) {
      cairo_save(c);
      cairo_rectangle(c, r.x1, r.y1, r.width(), r.height());
      cairo_clip(c);
      set_colour(c, canvas.background());
      cairo_paint(c);
      for (const Shape& s : shapes) {
        if (s.extent.intersects(r)) draw_shape(c, s, *texts);
      }
      cairo_restore(c);
    }
    cairo_surface_flush(surface);
    const bool ok = cairo_status(c) == CAIRO_STATUS_SUCCESS;
    if (!ok) release();  // a context in error draws nothing more; start afresh next time
    if (texts->cached() > 0) texts->forget_gone(shapes);
    return ok;
  }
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
  impl_->paint(scene, {Box{0, 0, double(impl_->canvas.width()), double(impl_->canvas.height())}});
}

void Renderer::draw_scaled(PixelView scene, PixelView window) {
  cairo_surface_t* to = surface_for(window);
  if (!to) return;
  cairo_t* cr = cairo_create(to);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_surface_t* from = surface_for(scene);
  if (!from) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  } else {
    // The largest whole-pixel picture of the scene's shape that fits, centred.
    const double fit =
        std::min(double(window.width) / scene.width, double(window.height) / scene.height);
    const int w = std::clamp(int(std::lround(scene.width * fit)), 1, window.width);
    const int h = std::clamp(int(std::lround(scene.height * fit)), 1, window.height);
    const int x = (window.width - w) / 2, y = (window.height - h) / 2;

    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, window.width, y);
    cairo_rectangle(cr, 0, y + h, window.width, window.height - y - h);
    cairo_rectangle(cr, 0, y, x, h);
    cairo_rectangle(cr, x + w, y, window.width - x - w, h);
    cairo_fill(cr);

    cairo_pattern_t* picture = cairo_pattern_create_for_surface(from);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, double(scene.width) / w, double(scene.height) / h);
    cairo_matrix_translate(&m, -x, -y);
    cairo_pattern_set_matrix(picture, &m);
    // Bilinear: smooth at any scale and quick enough for every frame (Cairo's "good" filter
    // turns into a far slower convolution when shrinking). Edge pixels are repeated outwards
    // so the picture's border does not fade into the bars.
    cairo_pattern_set_filter(picture, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(picture, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, picture);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(picture);
    cairo_surface_destroy(from);
  }
  cairo_destroy(cr);
  cairo_surface_flush(to);
  cairo_surface_destroy(to);
}

}  // namespace quillop
