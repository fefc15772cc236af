// Rectangles painted as boxes cut to the repaint's regions and at pixel edges, instead of
// Cairo's fill and stroke of the whole rectangle in a clip. Cairo rasterises a path with
// coverage at a cost that grows with the area it spans, however little of it the clip
// shows; a pipe is 730 px tall and a tick repaints thin bands of it.
//
// - Every pixel gets the very coverage the uncut fill and 1-px mitred stroke give it, to
//   within 1 per channel of rounding.
// - Whole pixels are plain memory fills; a column within one pixel on whole rows is filled
//   as whole pixels in the colour made as transparent as its coverage; only the sub-pixel
//   rows and corners left go to Cairo's rasteriser.
// - Outlines are 1 px wide, black, centred on the box's edges (the renderer's only kind).
#pragma once

#include <span>
#include <vector>

#include "platform/cairo/paint_target.h"

namespace quillop {

// Boxes to fill in one colour, cut at whole pixels into those that cover whole pixels and
// the thin ones along sub-pixel edges. Cutting at whole pixels puts every pixel in one box
// only, so each gets the very coverage it would get from the uncut box. Kept between fills
// for its memory.
class Pieces {
 public:
  void add(const Box& b);
  // Fills what was added in `c` and forgets it.
  void fill(const Paint& p, Color c);

 private:
  std::vector<Box> whole_, partial_;
};

// A rectangle in the regions (whole pixels, not overlapping): the fill, then the outline,
// the box 1 px larger less the box 1 px smaller (what a 1-px stroke with mitred corners
// covers). Each region costs only the pixels it shows.
void draw_rectangle(const Paint& p, const Shape& s, std::span<const Box> regions, Pieces& pieces);

}  // namespace quillop
