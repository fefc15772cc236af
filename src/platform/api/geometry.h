// Boxes: the rectangles, in real-valued pixels, by which shapes are placed and damage is told.
#pragma once

#include <algorithm>
#include <cmath>

namespace quillop {

// A shape's defining rectangle in surface pixels; y grows downwards.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  friend bool operator==(const Box&, const Box&) = default;

  double width() const { return x2 - x1; }
  double height() const { return y2 - y1; }
  bool empty() const { return x2 <= x1 || y2 <= y1; }
  double area() const { return empty() ? 0.0 : width() * height(); }
  // Whether every coordinate is a number and not infinite: a shape moved by a broken value
  // has a box that is not.
  bool finite() const {
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
  }

  Box grown(double by) const { return {x1 - by, y1 - by, x2 + by, y2 + by}; }
  Box moved(double dx, double dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
  // The whole pixels the box touches.
  Box rounded_out() const { return {std::floor(x1), std::floor(y1), std::ceil(x2), std::ceil(y2)}; }

  // The smallest box holding both; an empty box adds nothing.
  Box united(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x1, o.x1), std::min(y1, o.y1), std::max(x2, o.x2), std::max(y2, o.y2)};
  }
  Box intersected(const Box& o) const {
    return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
  }
  bool intersects(const Box& o) const { return !intersected(o).empty(); }
};

}  // namespace quillop
