/*
 * Estimates the pixels a frame repaints: take() diffs the canvas's shapes against those stored
 * from the previous call, collects the extents that appeared, went or changed, and union_area()
 * sums their union clipped to the surface.
 */
#include "bench/damage_estimate.h"

#include <algorithm>
#include <utility>

namespace quillop::bench {

double union_area(std::vector<Box> boxes, double width, double height) {
  const Box surface{0, 0, width, height};
  std::erase_if(boxes, [&](Box& b) {
    b = b.intersected(surface);
    return b.empty();
  });
  std::vector<double> xs;
  for (const Box& b : boxes) {
    xs.push_back(b.x1);
    xs.push_back(b.x2);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  double total = 0;
  std::vector<std::pair<double, double>> spans;
  // Each gap between neighbouring distinct x edges is a strip that a box covers either fully or
  // not at all. For boxes (0,0,10,10) and (5,5,15,15), the strips give 50 + 75 + 50 = 175, which
  // is 100 + 100 - 25.
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const double x1 = xs[i], x2 = xs[i + 1];
    spans.clear();
    for (const Box& b : boxes) {
      if (b.x1 <= x1 && b.x2 >= x2) spans.emplace_back(b.y1, b.y2);
    }
    std::sort(spans.begin(), spans.end());
    double covered = 0, top = 0, bottom = 0;
    bool open = false;
    for (const auto& [y1, y2] : spans) {
      // Spans are sorted by top, so a gap starts a new run; touching spans (y1 == bottom) stay
      // merged.
      if (!open || y1 > bottom) {
        if (open) covered += bottom - top;
        top = y1;
        bottom = y2;
        open = true;
      } else {
        bottom = std::max(bottom, y2);
      }
    }
    if (open) covered += bottom - top;
    total += covered * (x2 - x1);
  }
  return total;
}

double DamageEstimate::take(const Canvas& canvas) {
  std::vector<Seen> now;
  now.reserve(canvas.shapes().size());
  for (const Shape& s : canvas.shapes()) now.push_back({s.id, s.extent, s.text});

  // Both lists are in id order: walk them together.
  std::vector<Box> changed;
  std::size_t i = 0, j = 0;
  while (i < last_.size() || j < now.size()) {
    if (j == now.size() || (i < last_.size() && last_[i].id < now[j].id)) {
      changed.push_back(last_[i++].extent);  // gone
    } else if (i == last_.size() || now[j].id < last_[i].id) {
      changed.push_back(now[j++].extent);  // new
    } else {
      // A moved or reworded shape damages both its old and its new place.
      if (last_[i].extent != now[j].extent || last_[i].text != now[j].text) {
        changed.push_back(last_[i].extent);
        changed.push_back(now[j].extent);
      }
      ++i;
      ++j;
    }
  }
  last_ = std::move(now);
  return union_area(std::move(changed), canvas.width(), canvas.height());
}

}  // namespace quillop::bench
