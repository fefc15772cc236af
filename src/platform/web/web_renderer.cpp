// Damaged regions repainted with Canvas 2D: the damage joined into regions, rounded out to
// device pixels and clipped to, the shapes that reach into them drawn in order, and the
// texts' layouts kept per shape. See web_renderer.h.
#include "platform/web/web_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/web/web_page.h"

namespace quillop {

namespace {

// Joining two regions is worth it when their union adds no more undamaged pixels than this:
// each region is one more rectangle in the clip.
constexpr double kJoinSlackPixels = 1024;
// Past this share of the surface, one full repaint does as well.
constexpr double kFullRepaintShare = 0.6;
// Anti-aliased glyph edges may reach a pixel or so past their ink.
constexpr double kTextMargin = 2.0;

double area(const Box& b) {
  return b.empty() ? 0.0 : b.width() * b.height();
}

bool finite(const Box& b) {
  return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

// Ovals and rectangles flat in either direction (a pipe clamped to nothing at a screen's edge)
// cover no pixel and draw nothing, their outlines neither, as on the desktop.
bool has_area(const Shape& s) {
  return s.kind == ShapeKind::text || !s.box.empty();
}

}  // namespace

std::vector<Box> web_repaint_regions(const std::vector<Box>& damage, int width, int height) {
  const Box surface{0, 0, double(width), double(height)};
  std::vector<Box> regions;
  for (const Box& d : damage) {
    if (!finite(d)) continue;
    Box b = Box{std::floor(d.x1), std::floor(d.y1), std::ceil(d.x2), std::ceil(d.y2)}.intersected(
        surface);
    if (b.empty()) continue;
    // Joined with every region it may as well be one with, until none is left.
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < regions.size(); ++i) {
        const Box& r = regions[i];
        const double covered = area(r) + area(b) - area(r.intersected(b));
        if (area(r.united(b)) - covered > kJoinSlackPixels) continue;
        b = b.united(r);
        regions[i] = regions.back();
        regions.pop_back();
        grew = true;
        break;
      }
    }
    regions.push_back(b);
  }
  double total = 0;
  for (const Box& r : regions) total += area(r);
  if (total >= kFullRepaintShare * area(surface)) return {surface};
  return regions;
}

// The layouts of the canvas's texts, one per shape, made by the page.
struct WebRenderer::Layouts {
  struct Entry {
    std::string text;
    Font font;
    int handle = 0;
    double width = 0, height = 0;
    Box ink;  // relative to the block's top-left corner
  };
  std::map<ShapeId, Entry> entries;  // by id, so the oldest shape comes first

  ~Layouts() {
    for (auto& [id, e] : entries) quillop_text_forget(e.handle);
  }

  Entry& entry(const Shape& s) {
    auto it = entries.find(s.id);
    if (it != entries.end() && it->second.text == s.text && it->second.font == s.font)
      return it->second;
    if (it == entries.end()) {
      if (entries.size() >= kMaxLayouts) {
        quillop_text_forget(entries.begin()->second.handle);
        entries.erase(entries.begin());
      }
      it = entries.emplace(s.id, Entry{}).first;
    }
    Entry& e = it->second;
    if (e.handle != 0) quillop_text_forget(e.handle);
    e.text = s.text;
    e.font = s.font;
    double out[6] = {};
    e.handle = quillop_text_layout(e.text.c_str(), e.font.points, e.font.bold ? 1 : 0, out);
    e.width = out[0];
    e.height = out[1];
    e.ink = {out[2], out[3], out[4], out[5]};
    return e;
  }

  // The block's top-left corner: the block is centred on the text's anchor.
  static std::pair<double, double> corner(const Shape& s, const Entry& e) {
    return {s.box.x1 - e.width / 2, s.box.y1 - e.height / 2};
  }

  Box extent(const Shape& s) {
    const Entry& e = entry(s);
    const auto [left, top] = corner(s, e);
    const Box block{left, top, left + e.width, top + e.height};
    return block.united(e.ink.moved(left, top)).grown(kTextMargin);
  }

  void forget_gone(const std::vector<Shape>& live) {
    auto shape = live.begin();
    for (auto it = entries.begin(); it != entries.end();) {
      while (shape != live.end() && shape->id < it->first) ++shape;
      if (shape != live.end() && shape->id == it->first) {
        ++it;
      } else {
        quillop_text_forget(it->second.handle);
        it = entries.erase(it);
      }
    }
  }
};

WebRenderer::WebRenderer(Canvas& canvas) : canvas_(canvas), layouts_(std::make_shared<Layouts>()) {
  canvas_.set_text_measurer(
      [layouts = layouts_](const Shape& text) { return layouts->extent(text); });
}

WebRenderer::~WebRenderer() = default;

void WebRenderer::set_scale(double sx, double sy) {
  sx_ = sx;
  sy_ = sy;
  canvas_.damage_all();
}

int WebRenderer::repaint() {
  if (!canvas_.has_damage()) return 0;
  const std::vector<Box> regions =
      web_repaint_regions(canvas_.take_damage(), canvas_.width(), canvas_.height());
  if (regions.empty()) return 0;

  // Each region rounded out to whole device pixels; at a scale that is not whole, those
  // reach a little past the region on the scene, and every shape there is drawn again too.
  std::vector<double> device;
  std::vector<Box> reach;
  device.reserve(regions.size() * 4);
  reach.reserve(regions.size());
  for (const Box& r : regions) {
    const Box d{std::floor(r.x1 * sx_), std::floor(r.y1 * sy_), std::ceil(r.x2 * sx_),
                std::ceil(r.y2 * sy_)};
    device.insert(device.end(), {d.x1, d.y1, d.x2, d.y2});
    reach.push_back({d.x1 / sx_, d.y1 / sy_, d.x2 / sx_, d.y2 / sy_});
  }
  quillop_draw_begin(device.data(), int(regions.size()), canvas_.background().rgb(), sx_, sy_);
  for (const Shape& s : canvas_.shapes()) {
    if (!has_area(s)) continue;
    const bool reaches = std::any_of(reach.begin(), reach.end(),
                                     [&](const Box& r) { return r.intersects(s.extent); });
    if (!reaches) continue;
    const Box& b = s.box;
    switch (s.kind) {
      case ShapeKind::rectangle:
        quillop_draw_rectangle(b.x1, b.y1, b.x2, b.y2, s.fill.rgb());
        break;
      case ShapeKind::oval: quillop_draw_oval(b.x1, b.y1, b.x2, b.y2, s.fill.rgb()); break;
      case ShapeKind::text: {
        const Layouts::Entry& e = layouts_->entry(s);
        const auto [left, top] = Layouts::corner(s, e);
        quillop_draw_text(e.handle, left, top, s.fill.rgb());
        break;
      }
    }
  }
  quillop_draw_end();
  layouts_->forget_gone(canvas_.shapes());
  return int(regions.size());
}

}  // namespace quillop
