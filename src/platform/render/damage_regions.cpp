// Damage merging: the canvas records every change as a box; a renderer repaints regions.
// Each region has a fixed cost (walking the shapes, one more request to the X server, one
// more rectangle in the page's clip), and every undamaged pixel it covers costs its row's
// memory traffic twice, in the renderer and in the X server. So boxes are joined only where their
// union adds few undamaged pixels, and where joining would add many (a full-height pipe passing
// under a wide text) the later box keeps only its parts outside the earlier region.
//
// - Regions are whole pixels, on the surface, and never overlap: a region can be painted
//   into pixels of its own and each pixel is painted once a frame.
// - The order of the damage matters only for how the pieces are cut, never for what is
//   covered.
// - Past Canvas::kMaxDamageRegions regions, or 60 % of the surface, the answer is the whole
//   surface. Joining is quadratic in the regions, which that cap keeps small.
#include "platform/render/damage_regions.h"

#include <algorithm>

#include "platform/api/canvas.h"

namespace quillop {

namespace {

// Repainting a region costs about as much as this many pixels; two regions are joined when
// the undamaged pixels their union adds come to no more than that. Kept low: joining the
// strips above and below a pipe's opening, or two birds side by side, adds far more.
constexpr double kRegionOverheadPixels = 1024;
// Past this share of the surface, one full repaint is cheaper.
constexpr double kFullRepaintShare = 0.6;

// Whether repainting a and b as one box costs no more than repainting them apart.
bool worth_uniting(const Box& a, const Box& b) {
  const double covered = a.area() + b.area() - a.intersected(b).area();
  return a.united(b).area() - covered <= kRegionOverheadPixels;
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

}  // namespace

std::vector<Box> merge_damage(const std::vector<Box>& damage, int width, int height) {
  const Box surface{0, 0, double(width), double(height)};
  std::vector<Box> regions, pieces, next;
  for (const Box& d : damage) {
    if (!d.finite()) continue;
    Box b = d.rounded_out().intersected(surface);
    if (b.empty()) continue;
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
    if (regions.size() > Canvas::kMaxDamageRegions) return {surface};
  }
  double total = 0;
  for (const Box& r : regions) total += r.area();
  if (total >= kFullRepaintShare * surface.area()) return {surface};
  return regions;
}

}  // namespace quillop
