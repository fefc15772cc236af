// The retained drawing surface: shapes kept in creation order, every change recorded as the
// region it damages. See canvas.h.
#include "platform/api/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillop {

namespace {

// A 1-pixel outline straddles the box edge by half a pixel; anti-aliasing may touch one more.
constexpr double kOutlineReach = 1.5;

}  // namespace

Box estimate_text_extent(const Shape& text) {
  std::size_t lines = 1, longest = 0, current = 0;
  for (char c : text.text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count code points
      longest = std::max(longest, ++current);
    }
  }
  const double px = text.font.points * 4.0 / 3.0;
  const double half_w = 0.7 * px * static_cast<double>(longest) / 2 + 4;
  const double half_h = 1.3 * px * static_cast<double>(lines) / 2 + 4;
  const double x = text.box.x1, y = text.box.y1;
  return {x - half_w, y - half_h, x + half_w, y + half_h};
}

Canvas::Canvas(int width, int height, Color background)
    : width_(width), height_(height), background_(background) {
  damage_all();
}

ShapeId Canvas::create_oval(Box box, Color fill) {
  Shape oval;
  oval.kind = ShapeKind::oval;
  oval.box = box;
  oval.fill = fill;
  return add(std::move(oval));
}

ShapeId Canvas::create_rectangle(Box box, Color fill) {
  Shape rectangle;
  rectangle.kind = ShapeKind::rectangle;
  rectangle.box = box;
  rectangle.fill = fill;
  return add(std::move(rectangle));
}

ShapeId Canvas::create_text(double x, double y, std::string text, Font font, Color fill) {
  Shape words;
  words.kind = ShapeKind::text;
  words.box = {x, y, x, y};
  words.fill = fill;
  words.text = std::move(text);
  words.font = std::move(font);
  return add(std::move(words));
}

ShapeId Canvas::add(Shape shape) {
  shape.id = next_id_++;
  shape.extent = extent_of(shape);
  damage(shape.extent);
  shapes_.push_back(std::move(shape));
  return shapes_.back().id;
}

void Canvas::move(ShapeId id, double dx, double dy) {
  Shape* s = find_mutable(id);
  if (!s) return;
  const Box before = s->extent;
  s->box = s->box.moved(dx, dy);
  s->extent = s->extent.moved(dx, dy);
  if (s->kind == ShapeKind::rectangle && damage_edges(*s, dx, dy)) return;
  // Small moves overlap their old place, so one region covers both.
  if (before.intersects(s->extent)) {
    damage(before.united(s->extent));
  } else {
    damage(before);
    damage(s->extent);
  }
}

std::optional<Box> Canvas::coords(ShapeId id) const {
  const Shape* s = find(id);
  if (!s) return std::nullopt;
  return s->box;
}

void Canvas::remove(ShapeId id) {
  auto it = std::lower_bound(shapes_.begin(), shapes_.end(), id,
                             [](const Shape& s, ShapeId want) { return s.id < want; });
  if (it == shapes_.end() || it->id != id) return;
  damage(it->extent);
  shapes_.erase(it);
}

void Canvas::clear() {
  for (const Shape& s : shapes_) damage(s.extent);
  shapes_.clear();
}

void Canvas::set_text(ShapeId id, std::string text) {
  Shape* s = find_mutable(id);
  if (!s || s->kind != ShapeKind::text || s->text == text) return;
  const Box before = s->extent;
  s->text = std::move(text);
  s->extent = extent_of(*s);
  damage(before.united(s->extent));
}

const Shape* Canvas::find(ShapeId id) const {
  auto it = std::lower_bound(shapes_.begin(), shapes_.end(), id,
                             [](const Shape& s, ShapeId want) { return s.id < want; });
  return (it != shapes_.end() && it->id == id) ? &*it : nullptr;
}

Shape* Canvas::find_mutable(ShapeId id) {
  return const_cast<Shape*>(std::as_const(*this).find(id));
}

std::vector<Box> Canvas::take_damage() {
  return std::exchange(damage_, {});
}

void Canvas::damage_all() {
  damage_.clear();
  damage_.push_back({0, 0, double(width_), double(height_)});
}

void Canvas::set_text_measurer(TextMeasurer measurer) {
  measure_text_ = std::move(measurer);
  for (Shape& s : shapes_) {
    if (s.kind != ShapeKind::text) continue;
    const Box before = s.extent;
    s.extent = extent_of(s);
    damage(before.united(s.extent));
  }
}

Box Canvas::extent_of(const Shape& shape) const {
  if (shape.kind != ShapeKind::text) return shape.box.grown(kOutlineReach);
  return measure_text_ ? measure_text_(shape) : estimate_text_extent(shape);
}

// A rectangle is the same all along a row but near its left and right sides, and the same all
// down a column but near its top and bottom: sliding it along one axis changes only the two
// bands its sides sweep. A side's outline is a pixel wide, centred on the box's edge, and the
// renderer paints nothing of a rectangle past it (no anti-aliasing beyond its coverage).
bool Canvas::damage_edges(const Shape& moved, double dx, double dy) {
  if ((dx == 0) == (dy == 0)) return false;  // a move along both axes (or none)
  constexpr double kHalfOutline = 0.5;
  const Box after = moved.box, before = after.moved(-dx, -dy);
  const double shift = std::abs(dx + dy), length = dx != 0 ? after.width() : after.height();
  // Bands that come to as much as the old and new place together are not worth two regions.
  if (2 * (shift + 2 * kHalfOutline) >= length + shift + 2 * kHalfOutline) return false;
  const Box reach = before.united(after).grown(kHalfOutline);
  if (dx != 0) {
    damage({std::min(before.x1, after.x1) - kHalfOutline, reach.y1,
            std::max(before.x1, after.x1) + kHalfOutline, reach.y2});
    damage({std::min(before.x2, after.x2) - kHalfOutline, reach.y1,
            std::max(before.x2, after.x2) + kHalfOutline, reach.y2});
  } else {
    damage({reach.x1, std::min(before.y1, after.y1) - kHalfOutline, reach.x2,
            std::max(before.y1, after.y1) + kHalfOutline});
    damage({reach.x1, std::min(before.y2, after.y2) - kHalfOutline, reach.x2,
            std::max(before.y2, after.y2) + kHalfOutline});
  }
  return true;
}

void Canvas::damage(const Box& box) {
  if (damage_.size() >= kMaxDamageRegions) {
    damage_all();
    return;
  }
  // Only what lies on the surface can need repainting.
  const Box on_surface = box.rounded_out().intersected({0, 0, double(width_), double(height_)});
  if (!on_surface.empty()) damage_.push_back(on_surface);
}

}  // namespace quillop
