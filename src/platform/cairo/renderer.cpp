// The Renderer: paints the canvas's shapes, in creation order, into the regions its damage
// comes to, with Cairo and Pango on an ARGB32 image surface over the pixels it is handed.
// Each region is painted into the scene in place (repaint) or into pixels of its own
// (paint_region, as the full-screen window sends them); either way a region gets the very
// pixels a full repaint gives it.
//
// - The regions come from merge_damage; the background of all of them is one memory fill.
// - Rectangles are cut to the regions by geometry (rectangle_cuts); ovals are composited from
//   images drawn once (oval_images), cut to the regions the same way. Texts, and ovals too
//   large for an image, are drawn through a clip of the regions.
// - The drawing context is kept while the scene's memory stays the same; a context in error
//   is dropped and made again on the next repaint.
// - Not thread-safe: one renderer, one thread.
#include "platform/cairo/renderer.h"

#include <cairo.h>

#include <memory>

#include "platform/cairo/oval_images.h"
#include "platform/cairo/paint_target.h"
#include "platform/cairo/plain_shapes.h"
#include "platform/cairo/rectangle_cuts.h"
#include "platform/cairo/text_layout.h"
#include "platform/render/damage_regions.h"
#include "platform/render/drawable.h"

namespace quillop {

namespace {

// Draws with the regions as the clip: for what cannot be cut to them by geometry.
template <typename Draw>
void draw_clipped(cairo_t* cr, const std::vector<Box>& regions, Draw draw) {
  cairo_save(cr);
  for (const Box& r : regions) cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  cairo_clip(cr);
  draw();
  cairo_restore(cr);
}

// The parts of a pre-drawn image within the regions (whole pixels), composited straight.
void draw_from_image(const Paint& p, const std::vector<Box>& regions,
                     const OvalImages::Placed& image) {
  for (const Box& r : regions) {
    const Box part = r.intersected(image.at);
    if (!part.empty()) composite_whole(p, part, image.image, image.at.x1, image.at.y1);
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
  OvalImages ovals;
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

  // `regions`: whole pixels, not overlapping, all touching the shape's extent.
  void draw_shape(const Paint& p, const Shape& s, const std::vector<Box>& regions) {
    switch (s.kind) {
      case ShapeKind::rectangle: draw_rectangle(p, s, regions, pieces); break;
      case ShapeKind::oval: {
        const OvalImages::Placed image = ovals.find(s.box, s.fill);
        if (!image.image) {
          draw_clipped(p.cr, regions, [&] { draw_plainly(p.cr, s); });
          break;
        }
        draw_from_image(p, regions, image);
        break;
      }
      case ShapeKind::text: draw_clipped(p.cr, regions, [&] { texts->draw(p.cr, s); }); break;
    }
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
      if (!is_drawn(s)) continue;
      touched.clear();
      for (const Box& r : regions) {
        if (s.extent.intersects(r)) touched.push_back(r);
      }
      if (!touched.empty()) draw_shape(p, s, touched);
    }
    cairo_surface_mark_dirty(target);
    cairo_surface_flush(target);
    if (texts->cached() > 0) texts->forget_gone(shapes);
    return cairo_status(c) == CAIRO_STATUS_SUCCESS;
  }

  Box whole() const { return {0, 0, double(canvas.width()), double(canvas.height())}; }
};

Renderer::Renderer(Canvas& canvas) : impl_(std::make_unique<Impl>(canvas)) {
  canvas.set_text_measurer([texts = impl_->texts](const Shape& s) { return texts->extent(s); });
}

Renderer::~Renderer() = default;

void Renderer::ready_fonts(const std::vector<Font>& fonts) {
  for (const Font& font : fonts) impl_->texts->ready(font);
}

std::vector<Box> Renderer::repaint(PixelView scene) {
  painted_ = true;
  const std::vector<Box> damage = impl_->canvas.take_damage();
  if (damage.empty()) return {};
  std::vector<Box> regions = merge_damage(damage, impl_->canvas.width(), impl_->canvas.height());
  if (regions.empty()) return {};
  painted_ = impl_->paint(scene, regions);
  if (!painted_) return {};
  return regions;
}

void Renderer::repaint_all(PixelView scene) {
  impl_->canvas.take_damage();
  painted_ = impl_->paint(scene, {impl_->whole()});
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
