// The retained drawing surface the game draws on: shapes by id, in creation order, with the
// damage each change does, for a renderer to repaint. Plain C++: part of what the game sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/color.h"
#include "platform/api/geometry.h"

namespace quillop {

// Names one shape for the whole run; ids are never handed out twice.
using ShapeId = std::int64_t;

enum class ShapeKind { oval, rectangle, text };

struct Font {
  std::string family;
  int points = 12;
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

struct Shape {
  ShapeId id = 0;
  ShapeKind kind = ShapeKind::rectangle;
  // Ovals and rectangles: the defining rectangle. Texts: the anchor point (x1 == x2, y1 == y2).
  Box box;
  Color fill;
  std::string text;  // texts only
  Font font;         // texts only
  // What the shape paints, outline and anti-aliasing included; the area its changes damage.
  Box extent;
};

// Measures where a text shape paints, given its anchor, words and font.
using TextMeasurer = std::function<Box(const Shape&)>;

// The retained drawing surface: shapes by id, drawn in creation order, every change
// recorded as the region of the surface it damages so that a renderer can repaint
// just those regions.
class Canvas {
 public:
  Canvas(int width, int height, Color background);

  int width() const { return width_; }
  int height() const { return height_; }
  Color background() const { return background_; }

  ShapeId create_oval(Box box, Color fill);
  ShapeId create_rectangle(Box box, Color fill);
  // A text centred on (x, y); lines split at '\n' are left-aligned within their block.
  ShapeId create_text(double x, double y, std::string text, Font font, Color fill);

  void move(ShapeId id, double dx, double dy);
  std::optional<Box> coords(ShapeId id) const;
  void remove(ShapeId id);  // a shape that is already gone is no error
  void clear();
  void set_text(ShapeId id, std::string text);

  // For renderers and tests: the live shapes in drawing order.
  const std::vector<Shape>& shapes() const { return shapes_; }
  const Shape* find(ShapeId id) const;

  // Past this many damaged regions one full repaint stands for them all: the surface gives up
  // recording them (nobody may be taking them, a hidden window say) and a renderer gives up
  // repainting them apart. A tick of play damages at most 16 boxes, which come to at most 15
  // regions; this leaves room three times over, and keeps the work of joining regions, which
  // grows with the square of their count, small.
  static constexpr std::size_t kMaxDamageRegions = 48;

  // Regions damaged since the last call, in surface pixels, each rounded out to whole pixels.
  std::vector<Box> take_damage();
  bool has_damage() const { return !damage_.empty(); }
  // Marks the whole surface for repainting (a window that was just exposed or resized).
  void damage_all();

  // The renderer that knows the fonts tells the surface how large texts are; until then a
  // rough estimate stands in. Re-measures texts already on the surface.
  void set_text_measurer(TextMeasurer measurer);

 private:
  Shape* find_mutable(ShapeId id);
  ShapeId add(Shape shape);
  Box extent_of(const Shape& shape) const;
  void damage(const Box& box);
  // Damages only the bands a rectangle's sides sweep in a move along one axis; false (and
  // nothing damaged) where that does not apply.
  bool damage_edges(const Shape& moved, double dx, double dy);

  int width_;
  int height_;
  Color background_;
  ShapeId next_id_ = 1;
  std::vector<Shape> shapes_;  // sorted by id, which is creation order
  std::vector<Box> damage_;
  TextMeasurer measure_text_;
};

// A rough text extent for surfaces without real fonts: generous, so damage still covers it.
Box estimate_text_extent(const Shape& text);

}  // namespace quillop
