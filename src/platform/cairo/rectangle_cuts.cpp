// Rectangles cut at pixel edges and to the regions being repainted (see rectangle_cuts.h).
#include "platform/cairo/rectangle_cuts.h"

#include <cairo.h>

#include <cmath>

#include "platform/cairo/plain_shapes.h"

namespace quillop {

namespace {

struct Span {
  double from, to;
  bool whole;
};

// [a, b) cut at whole pixels: the whole ones inside it, and a partial one at either end.
int spans(double a, double b, Span* out) {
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

void add_box(cairo_t* cr, const Box& b) {
  cairo_rectangle(cr, b.x1, b.y1, b.width(), b.height());
}

// Adds to the path the parts of b inside the boxes; whether there were any.
bool add_parts(cairo_t* cr, const Box& b, std::span<const Box> boxes) {
  bool any = false;
  for (const Box& r : boxes) {
    const Box p = b.intersected(r);
    if (p.empty()) continue;
    add_box(cr, p);
    any = true;
  }
  return any;
}

}  // namespace

void Pieces::add(const Box& b) {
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

void Pieces::fill(const Paint& p, Color c) {
  fill_whole(p, whole_, c);
  whole_.clear();
  bool coloured = false;  // whether Cairo's source is `c`, opaque
  for (const Box& b : partial_) {
    if (std::floor(b.y1) == b.y1 && std::floor(b.y2) == b.y2) {
      // A column within one pixel on whole rows: every pixel in it has the same coverage,
      // so it is composited as whole pixels in the colour made that transparent, in memory.
      // (Cairo's rasteriser would take its rows one by one.)
      const double x = std::floor(b.x1);
      blend_whole(p, {x, b.y1, x + 1, b.y2}, c, b.width());
      continue;
    }
    if (!coloured) set_colour(p.cr, c);
    coloured = true;
    add_box(p.cr, b);
    // Cairo rasterises a set of boxes, as soon as one is not on whole pixels, at a cost that
    // grows with the area the set spans: each thin one goes in a fill of its own.
    cairo_fill(p.cr);
  }
  partial_.clear();
}

void draw_rectangle(const Paint& p, const Shape& s, std::span<const Box> regions, Pieces& pieces) {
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

}  // namespace quillop
