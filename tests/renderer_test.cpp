// The Cairo renderer against reference drawing done straight through Cairo: its shapes'
// colours, outlines and ovals, the pre-drawn ovals it keeps, what a damage repaint paints,
// texts, the scaled picture, and whether it could paint.
#include "platform/cairo/renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cairo/oval_images.h"
#include "platform/cairo/paint_target.h"
#include "platform/raster/scaled_picture.h"
#include "support/reference_drawing.h"

namespace quillop {
namespace {

const Font kArial24{"Arial", 24, false};

// A canvas, its renderer and the raster they paint into.
struct Scene {
  explicit Scene(int w = 400, int h = 300) : canvas(w, h, palette::skyblue), raster(w, h) {}
  std::vector<Box> paint() { return renderer.repaint(raster.view()); }

  Canvas canvas;
  Renderer renderer{canvas};
  Raster raster;
};

std::uint32_t channel(std::uint32_t rgb, int shift) {
  return (rgb >> shift) & 0xFF;
}

// Whether two colours differ by at most `tolerance` in every channel.
bool near(std::uint32_t a, std::uint32_t b, std::uint32_t tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = int(channel(a, shift)) - int(channel(b, shift));
    if (std::uint32_t(std::abs(d)) > tolerance) return false;
  }
  return true;
}

// A colour painted under a black line covering half the pixel.
std::uint32_t half_dark(Color c) {
  return Color{std::uint8_t(c.r / 2), std::uint8_t(c.g / 2), std::uint8_t(c.b / 2)}.rgb();
}

TEST(RenderShapes, FillsInThePalettesExactColours) {
  struct Case {
    const char* what;
    ShapeKind kind;
    Box box;
    Color fill;
  };
  const Case cases[] = {
      {"yellow oval", ShapeKind::oval, {20.3, 20.6, 80.7, 65.2}, palette::yellow},
      {"red oval", ShapeKind::oval, {120, 20, 180, 65}, palette::red},
      {"green rectangle", ShapeKind::rectangle, {220.5, 10.25, 280.5, 290}, palette::green},
      {"white rectangle", ShapeKind::rectangle, {300, 100, 380, 140}, palette::white},
  };
  Scene scene;
  for (const Case& c : cases) {
    if (c.kind == ShapeKind::oval)
      scene.canvas.create_oval(c.box, c.fill);
    else
      scene.canvas.create_rectangle(c.box, c.fill);
  }
  scene.paint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int x = int((c.box.x1 + c.box.x2) / 2), y = int((c.box.y1 + c.box.y2) / 2);
    EXPECT_EQ(scene.raster.rgb(x, y), c.fill.rgb());
    EXPECT_EQ(scene.raster.view().at(x, y) >> 24, 0xFFu) << "opaque";
  }
  EXPECT_EQ(scene.raster.rgb(100, 200), palette::skyblue.rgb()) << "background";
}

TEST(RenderShapes, OutlineIsOneBlackPixelWideOnTheBoxEdge) {
  // The line is centred on the box's left edge: on a whole-pixel edge it half-covers the
  // pixels either side; on a half-pixel edge it covers exactly the pixel it lies in.
  struct Case {
    double edge;
    // Expected colours of the pixels at floor(edge)-2 .. floor(edge)+1.
    std::uint32_t expected[4];
  };
  const Case cases[] = {
      {100.0,
       {palette::skyblue.rgb(), half_dark(palette::skyblue), half_dark(palette::green),
        palette::green.rgb()}},
      {100.5,
       {palette::skyblue.rgb(), palette::skyblue.rgb(), palette::black.rgb(),
        palette::green.rgb()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Scene scene;
    scene.canvas.create_rectangle({c.edge, 50, c.edge + 80, 150}, palette::green);
    scene.paint();
    const int first = int(std::floor(c.edge)) - 2;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(near(scene.raster.rgb(first + i, 100), c.expected[i], 2))
          << "x=" << first + i << std::hex << " got " << scene.raster.rgb(first + i, 100)
          << " want " << c.expected[i];
    }
  }
}

TEST(RenderShapes, LaterShapesPaintOverEarlierOnes) {
  const Color orders[][2] = {{palette::red, palette::yellow}, {palette::yellow, palette::red}};
  for (const auto& order : orders) {
    Scene scene;
    scene.canvas.create_rectangle({50, 50, 150, 150}, order[0]);
    scene.canvas.create_oval({100, 100, 200, 200}, order[1]);
    scene.paint();
    EXPECT_EQ(scene.raster.rgb(130, 130), order[1].rgb()) << "overlap";
    EXPECT_EQ(scene.raster.rgb(70, 70), order[0].rgb()) << "earlier shape outside the overlap";
  }
}

TEST(RenderShapes, OvalIsATrueEllipseInsideItsBox) {
  const Box box{40.25, 30.5, 240.75, 130.25};  // wider than tall, at sub-pixel positions
  Scene scene;
  scene.canvas.create_oval(box, palette::yellow);
  scene.paint();
  const double cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
  const double a = box.width() / 2, b = box.height() / 2;
  const double margin = 2.0 / std::min(a, b);  // two pixels, in units of the radius
  int inside = 0, outside = 0;
  for (int y = int(box.y1); y < int(box.y2); y += 3) {
    for (int x = int(box.x1); x < int(box.x2); x += 3) {
      const double r = std::hypot((x + 0.5 - cx) / a, (y + 0.5 - cy) / b);
      if (r < 1 - margin) {
        ++inside;
        ASSERT_EQ(scene.raster.rgb(x, y), palette::yellow.rgb()) << x << "," << y;
      } else if (r > 1 + margin) {
        ++outside;
        ASSERT_EQ(scene.raster.rgb(x, y), palette::skyblue.rgb()) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
  EXPECT_EQ(scene.raster.rgb(int(box.x1) + 1, int(box.y1) + 1), palette::skyblue.rgb()) << "corner";
  EXPECT_EQ(scene.raster.rgb(int(box.x2) - 1, int(box.y2) - 1), palette::skyblue.rgb()) << "corner";
}

// The largest difference in any channel between two rasters of the same size.
int largest_difference(const Raster& a, const Raster& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      for (int shift : {0, 8, 16}) {
        most = std::max(
            most, std::abs(int(channel(a.rgb(x, y), shift)) - int(channel(b.rgb(x, y), shift))));
      }
    }
  }
  return most;
}

// The canvas's shapes drawn the plain way (whole path filled and stroked) on its background.
Raster drawn_plainly(const Canvas& canvas) {
  Raster r(canvas.width(), canvas.height());
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) r.view().at(x, y) = 0xFF000000u | canvas.background().rgb();
  }
  for (const Shape& s : canvas.shapes()) reference::draw_shape(r.view(), s);
  return r;
}

// The ovals come from images drawn once each and kept by size, colour and place within the
// pixel: one renderer paints them all, each must still look as if drawn there plainly.
TEST(RenderShapes, OvalsLookAsIfDrawnPlainlyAtAnyPosition) {
  struct Case {
    double x, y, w, h;
    // On an eighth of a pixel only rounding differs; between eighths the oval moves to the
    // nearest, at most a sixteenth of a pixel.
    int tolerance;
  };
  const Case cases[] = {
      {20, 30, 40, 50, 1},       {20.125, 30.625, 40, 50, 1}, {20.5, 30.375, 40, 50, 1},
      {20.5, 30.75, 40, 50, 1},  {20.875, 30.25, 40, 50, 1},  {20.3, 30.37, 40, 50, 32},
      {20.5, 30.375, 44, 50, 1}, {20.5, 30.375, 44, 46, 1},   {20, 30, 40, 50, 1}};
  Scene scene(100, 100);
  std::vector<ShapeId> ovals;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    for (ShapeId id : ovals) scene.canvas.remove(id);
    // Two ovals at the same place within the pixel, in two colours.
    ovals = {
        scene.canvas.create_oval({c.x, c.y, c.x + c.w, c.y + c.h}, palette::yellow),
        scene.canvas.create_oval({c.x + 25, c.y + 5, c.x + 25 + c.w, c.y + 5 + c.h}, palette::red)};
    scene.paint();
    EXPECT_LE(largest_difference(scene.raster, drawn_plainly(scene.canvas)), c.tolerance);
  }
}

TEST(RenderShapes, RectanglesLookAsIfDrawnPlainlyWhereverDamaged) {
  Scene scene(200, 200);
  const ShapeId pipe = scene.canvas.create_rectangle({40.37, -1, 100.37, 201}, palette::green);
  scene.canvas.create_rectangle({120.25, 30.75, 170.5, 90.125}, palette::white);
  scene.canvas.create_rectangle({150.6, 120.2, 151.1, 180.9},
                                palette::red);  // thinner than its outline
  scene.paint();
  EXPECT_LE(largest_difference(scene.raster, drawn_plainly(scene.canvas)), 1);  // rounding
  // Repainting only around the moved pipe cuts the shapes there at the region's edges.
  scene.canvas.create_oval({90.5, 60.25, 130.5, 110.25}, palette::yellow);
  scene.paint();
  scene.canvas.move(pipe, -2.4, 0);
  double repainted = 0;
  for (const Box& r : scene.paint()) repainted += r.width() * r.height();
  ASSERT_LT(repainted, 200 * 200 / 2);
  EXPECT_LE(largest_difference(scene.raster, drawn_plainly(scene.canvas)), 2);  // and the oval's
}

int differing_pixels(Raster& a, Raster& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.view().at(x, y) != b.view().at(x, y);
  }
  return n;
}

// Draws with a Cairo context of its own on the raster's pixels.
template <typename Draw>
void with_context(Raster& r, Draw draw) {
  const PixelView v = r.view();
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(v.pixels), CAIRO_FORMAT_ARGB32, v.width, v.height, v.stride);
  cairo_t* cr = cairo_create(s);
  draw(cr);
  cairo_surface_flush(s);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// A pipe's sub-pixel edge on whole rows is composited in memory, not by a fill of Cairo's:
// it must give the very pixels the fill gives, for every coverage, colour and pixel beneath
// (a column of many pixels beneath, as under a pipe's edge, and of a few).
TEST(RenderShapes, TranslucentColumnsMatchCairosFillExactly) {
  const Color colours[] = {palette::green, palette::black, palette::white, palette::yellow,
                           Color{1, 128, 254}};
  const std::uint32_t beneath[] = {0xFF000000u | palette::skyblue.rgb(), 0xFF000000u, 0xFFFFFFFFu,
                                   0xFF7F8081u, 0xFF00FF01u};
  // Runs of eight of each beneath, a run's first rows differing from the run before.
  const int rows = 21;
  for (const Color c : colours) {
    for (int step = 1; step < 200; ++step) {
      const double coverage = step / 200.0 + (step % 7) * 1e-4;
      SCOPED_TRACE(testing::Message() << c.rgb() << " at " << coverage);
      Raster mine(1, rows), cairos(1, rows);
      for (int y = 0; y < rows; ++y)
        mine.view().at(0, y) = cairos.view().at(0, y) = beneath[y / 8 % std::size(beneath)];
      with_context(cairos, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, coverage);
        cairo_rectangle(cr, 0, 0, 1, rows);
        cairo_fill(cr);
      });
      with_context(mine, [&](cairo_t* cr) {
        blend_whole(Paint{cr, Target(cr)}, {0, 0, 1, double(rows)}, c, coverage);
      });
      for (int y = 0; y < rows; ++y) ASSERT_EQ(mine.view().at(0, y), cairos.view().at(0, y)) << y;
    }
  }
}

// Opaque boxes on whole pixels are written in memory, a narrow one column by column several
// rows to a step: every pixel of the box and none beside it, whatever its width and height
// (each side of the step's length and of the width where rows are filled instead), and parts
// off the target left out, as Cairo's own fill of the box leaves them.
TEST(RenderShapes, WholePixelBoxesMatchCairosFillExactly) {
  const int size = 40;
  const std::uint32_t sky = 0xFF000000u | palette::skyblue.rgb();
  for (const int w : {1, 2, 3, 7, 15, 16, 17}) {
    for (const int h : {1, 7, 8, 9, 16, 17, 25}) {
      for (const Box at : {Box{3, 5, 3.0 + w, 5.0 + h}, Box{-2, -3, w - 2.0, h - 3.0},
                           Box{size - 3.0, size - 4.0, size - 3.0 + w, size - 4.0 + h}}) {
        SCOPED_TRACE(testing::Message() << at.x1 << "," << at.y1 << " " << w << "x" << h);
        Raster mine(size, size), cairos(size, size);
        for (int y = 0; y < size; ++y) {
          for (int x = 0; x < size; ++x) mine.view().at(x, y) = cairos.view().at(x, y) = sky;
        }
        const Color c = palette::green;
        with_context(cairos, [&](cairo_t* cr) {
          cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
          cairo_rectangle(cr, at.x1, at.y1, at.width(), at.height());
          cairo_fill(cr);
        });
        with_context(mine, [&](cairo_t* cr) {
          const Box boxes[] = {at};
          fill_whole(Paint{cr, Target(cr)}, boxes, c);
        });
        ASSERT_EQ(differing_pixels(mine, cairos), 0);
      }
    }
  }
}

// A bird's pre-drawn image is composited straight with pixman: the very pixels Cairo's fill
// of the same parts with the image as its source gives, over sky and over a pipe, for parts
// cut by regions and parts off the target's edges.
TEST(RenderShapes, ImagesCompositedStraightMatchCairosFillExactly) {
  const int w = 60, h = 50;
  OvalImages ovals;
  const Box ovals_at[] = {
      {10.5, 10.25, 50.5, 40.25}, {-7.375, 3.625, 22.125, 31.5}, {41.875, 30.75, 70.25, 58.0}};
  const Box regions[] = {{0, 0, w, h}, {12, 8, 15, 45}, {30, 0, 60, 20}, {-5, -5, 3, 70}};
  for (const Box& oval : ovals_at) {
    const OvalImages::Placed image = ovals.find(oval, palette::yellow);
    ASSERT_NE(image.image, nullptr);
    for (const Box& r : regions) {
      SCOPED_TRACE(testing::Message()
                   << oval.x1 << "," << oval.y1 << " in " << r.x1 << "," << r.y1);
      Raster mine(w, h), cairos(w, h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          mine.view().at(x, y) = cairos.view().at(x, y) =
              0xFF000000u | (x < 25 ? palette::skyblue : palette::green).rgb();
        }
      }
      const Box part = r.intersected(image.at);
      with_context(cairos, [&](cairo_t* cr) {
        cairo_rectangle(cr, part.x1, part.y1, part.width(), part.height());
        cairo_set_source_surface(cr, image.image, image.at.x1, image.at.y1);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_fill(cr);
      });
      with_context(mine, [&](cairo_t* cr) {
        if (!part.empty())
          composite_whole(Paint{cr, Target(cr)}, part, image.image, image.at.x1, image.at.y1);
      });
      ASSERT_EQ(differing_pixels(mine, cairos), 0);
    }
  }
}

// On a screen lower than the opening a pipe's rectangle is clamped to no height at the
// screen's edge; neither it nor any other shape without area may leave a line behind.
TEST(RenderShapes, ShapesWithNoAreaDrawNothing) {
  struct Case {
    const char* what;
    ShapeKind kind;
    Box box;
  };
  const Case cases[] = {
      {"pipe clamped at the top", ShapeKind::rectangle, {100.37, 0, 160.37, 0}},
      {"pipe clamped at the bottom", ShapeKind::rectangle, {100.37, 300, 160.37, 300}},
      {"no height mid-surface", ShapeKind::rectangle, {20, 150.5, 380, 150.5}},
      {"no width", ShapeKind::rectangle, {200.25, 10, 200.25, 290}},
      {"flat oval", ShapeKind::oval, {30, 100.5, 70, 100.5}},
      {"oval of no width", ShapeKind::oval, {250, 40, 250, 90}},
      {"a point", ShapeKind::rectangle, {300, 200, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    const ShapeId id = c.kind == ShapeKind::oval
                           ? scene.canvas.create_oval(c.box, palette::green)
                           : scene.canvas.create_rectangle(c.box, palette::green);
    scene.paint();
    scene.canvas.move(id, 3.5, 0);  // its damage repainted too
    scene.paint();
    scene.renderer.repaint_all(scene.raster.view());
    int painted = 0;
    for (int y = 0; y < scene.raster.height(); ++y) {
      for (int x = 0; x < scene.raster.width(); ++x)
        painted += scene.raster.rgb(x, y) != palette::skyblue.rgb();
    }
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(largest_difference(scene.raster, drawn_plainly(scene.canvas)), 0);
  }
}

TEST(RenderShapes, KeepsABoundedNumberOfPreDrawnOvals) {
  OvalImages ovals;
  const OvalImages::Placed first = ovals.find({10.5, 10.25, 50.5, 60.25}, palette::yellow);
  ASSERT_NE(first.image, nullptr);
  // Held, so that an image dropped and drawn anew cannot come back at the same address.
  cairo_surface_reference(first.image);
  EXPECT_EQ((Box{9, 9, 51, 61}), first.at);  // whole pixels, the outline's reach inside
  // Moved about by fractions, its sides come back a little off in the last bits: the same oval.
  EXPECT_EQ(ovals.find({10.5, 10.25 + 3e-14, 50.5, 60.25 - 2e-14}, palette::yellow).image,
            first.image);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(ovals.find({10.5, 10.25, 50.5, 60.25}, palette::yellow).image, first.image);
    ovals.find({0, 0, 20 + 0.5 * i, 50}, palette::red);  // all of different sizes
  }
  EXPECT_EQ(ovals.size(), OvalImages::kCapacity);
  EXPECT_EQ(ovals.find({0, 0, 2 * OvalImages::kLargest, 50}, palette::red).image, nullptr);
  EXPECT_EQ(ovals.find({0, 0, 0, 50}, palette::red).image, nullptr) << "flat";
  cairo_surface_destroy(first.image);
}

TEST(RenderDamage, RepaintsTheOldAndNewPlaceAndNothingElse) {
  const std::uint32_t kMarker = 0xFF123456u;
  for (double dx : {15.0, 150.0}) {  // a move overlapping its old place, and one clear of it
    SCOPED_TRACE(dx);
    Scene scene;
    const ShapeId bird = scene.canvas.create_oval({20, 100, 60, 130}, palette::yellow);
    scene.paint();
    scene.raster.view().at(390, 10) = kMarker;
    EXPECT_TRUE(scene.paint().empty()) << "nothing damaged, nothing repainted";

    scene.canvas.move(bird, dx, 0);
    const std::vector<Box> regions = scene.paint();
    EXPECT_EQ(scene.raster.rgb(25, 115), palette::skyblue.rgb()) << "old place cleared";
    EXPECT_EQ(scene.raster.rgb(int(40 + dx), 115), palette::yellow.rgb()) << "new place drawn";
    EXPECT_EQ(scene.raster.view().at(390, 10), kMarker) << "undamaged pixel untouched";
    for (const Box& r : regions)
      EXPECT_EQ(r, (Box{std::floor(r.x1), std::floor(r.y1), std::ceil(r.x2), std::ceil(r.y2)}));
  }
}

// Past the cap, one full repaint stands for the regions (how the cap counts is in
// damage_regions_test.cpp).
TEST(RenderDamage, PastTheRegionCapRepaintsEverything) {
  constexpr int cap = int(Canvas::kMaxDamageRegions);
  const int w = 20 * (cap + 1), h = 300;
  Scene scene(w, h);
  scene.renderer.take_regions();
  // Columns far enough apart that no two are joined.
  for (int i = 0; i <= cap; ++i)
    scene.canvas.create_rectangle({20.0 * i + 8, 0, 20.0 * i + 10, double(h)}, palette::green);
  EXPECT_EQ(scene.renderer.take_regions(), (std::vector<Box>{{0, 0, double(w), double(h)}}));

  // The surface itself keeps no more boxes than that, whether or not anyone takes them.
  Canvas canvas(400, 300, palette::skyblue);
  canvas.take_damage();
  for (int i = 0; i <= cap; ++i) canvas.create_oval({i * 0.1, 0, i * 0.1 + 1, 1}, palette::red);
  EXPECT_EQ(canvas.take_damage(), (std::vector<Box>{{0, 0, 400, 300}}));
}

// A few ticks of play: pipes sliding under the score line, birds moving, the score changing.
// Repainting only the damage, in place or region by region apart, must give the very pixels
// a full repaint gives, through regions that do not overlap.
TEST(RenderDamage, DamageRepaintsMatchFullRepaints) {
  const int w = 640, h = 360;
  Canvas canvas(w, h, palette::skyblue);
  Renderer renderer(canvas);
  Raster partial(w, h), full(w, h);
  std::vector<ShapeId> pipes;
  for (double x : {150.0, 330.0, 510.0}) {
    pipes.push_back(canvas.create_rectangle({x, -1, x + 60, 120}, palette::green));
    pipes.push_back(canvas.create_rectangle({x, 220, x + 60, h + 1.0}, palette::green));
  }
  const ShapeId birds[] = {canvas.create_oval({80, 150, 120, 180}, palette::yellow),
                           canvas.create_oval({90.5, 200.25, 130.5, 230.25}, palette::red)};
  const ShapeId score =
      canvas.create_text(w / 2.0, 20, "Yellow 0   Red 0", Font{"Arial", 18, true}, palette::white);
  renderer.repaint(partial.view());

  for (int tick = 1; tick <= 12; ++tick) {
    SCOPED_TRACE(tick);
    // Sliding at a speed that grows, as in play: the sides fall on ever other sub-pixel places.
    for (ShapeId p : pipes) canvas.move(p, -7.25 - 0.37 * tick, 0);
    canvas.move(birds[0], 0, tick % 2 ? 3.5 : -6.0);
    canvas.move(birds[1], 0.25, 2.75);
    if (tick % 4 == 0) canvas.set_text(score, "Yellow " + std::to_string(tick) + "   Red 1");
    std::vector<Box> regions;
    if (tick % 2) {
      regions = renderer.repaint(partial.view());
    } else {
      // Every other tick each region goes into pixels of its own, as a window sends them,
      // and is then put in its place.
      regions = renderer.take_regions();
      for (const Box& r : regions) {
        const int rw = int(r.width()), rh = int(r.height());
        Raster apart(rw, rh);
        ASSERT_TRUE(renderer.paint_region(r, apart.view()));
        for (int y = 0; y < rh; ++y) {
          for (int x = 0; x < rw; ++x)
            partial.view().at(int(r.x1) + x, int(r.y1) + y) = apart.view().at(x, y);
        }
      }
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
      for (std::size_t j = i + 1; j < regions.size(); ++j)
        EXPECT_FALSE(regions[i].intersects(regions[j]));
    }
    renderer.repaint_all(full.view());
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) differing += partial.rgb(x, y) != full.rgb(x, y);
    }
    ASSERT_EQ(differing, 0);
  }
}

// Where the canvas is painted, one colour stands out from the background.
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  void add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
};

TEST(RenderText, LinesAreLeftAlignedInABlockCentredOnTheAnchor) {
  Scene scene;
  scene.canvas.create_text(200, 150, "H\nHHHHHHH\nHHH", kArial24, palette::black);
  scene.paint();
  // Each line is a run of rows holding ink; note where each run starts on the left.
  std::vector<Ink> lines;
  Ink all;
  bool in_line = false;
  for (int y = 0; y < scene.raster.height(); ++y) {
    bool row_has_ink = false;
    for (int x = 0; x < scene.raster.width(); ++x) {
      if (scene.raster.rgb(x, y) == palette::skyblue.rgb()) continue;
      if (!in_line) lines.emplace_back();
      in_line = row_has_ink = true;
      lines.back().add(x, y);
      all.add(x, y);
    }
    in_line = row_has_ink;
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_GT(lines[1].right - lines[0].right, 60) << "lines differ in length";
  for (const Ink& line : lines) EXPECT_NEAR(line.left, lines[0].left, 1);
  EXPECT_NEAR((all.left + all.right + 1) / 2.0, 200, 2);
  EXPECT_NEAR((all.top + all.bottom + 1) / 2.0, 150, 2);
}

TEST(RenderText, PaintsOnlyWithinTheExtentItsDamageCovers) {
  Scene scene;
  const ShapeId id = scene.canvas.create_text(190.5, 140.25, "jolly \xC7\xBA \xE2\x86\x91 fly\nWW",
                                              Font{"Arial", 30, true}, palette::red);
  scene.paint();
  const Box extent = scene.canvas.find(id)->extent;
  int painted = 0;
  for (int y = 0; y < scene.raster.height(); ++y) {
    for (int x = 0; x < scene.raster.width(); ++x) {
      if (scene.raster.rgb(x, y) == palette::skyblue.rgb()) continue;
      ++painted;
      ASSERT_TRUE(extent.intersects({double(x), double(y), x + 1.0, y + 1.0})) << x << "," << y;
    }
  }
  EXPECT_GT(painted, 500);
}

TEST(RenderScaled, FitsTheWindowWithAspectKeptAndBlackBars) {
  // The scene is red on its left half and green on its right.
  Raster scene(200, 100);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x)
      scene.view().at(x, y) = 0xFF000000u | (x < 100 ? palette::red : palette::green).rgb();
  }
  struct Case {
    int window_w, window_h;
    Box picture;  // where the scene should land
  };
  const Case cases[] = {
      {400, 400, {0, 100, 400, 300}},  // bars above and below
      {800, 200, {200, 0, 600, 200}},  // bars left and right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_w);
    Raster window(c.window_w, c.window_h);
    for (int y = 0; y < c.window_h; ++y) {
      for (int x = 0; x < c.window_w; ++x) window.view().at(x, y) = 0xFFFFFFFFu;
    }
    draw_scaled(scene.view(), window.view());
    const Box& p = c.picture;
    const double mid = (p.x1 + p.x2) / 2;
    for (int y = 0; y < c.window_h; ++y) {
      for (int x = 0; x < c.window_w; ++x) {
        const bool in = x >= p.x1 && x < p.x2 && y >= p.y1 && y < p.y2;
        // Pixels beside the red/green seam are blended; the rest is one colour or the other.
        if (in && std::abs(x + 0.5 - mid) < 2) continue;
        const std::uint32_t want = !in ? 0 : (x < mid ? palette::red : palette::green).rgb();
        ASSERT_EQ(window.rgb(x, y), want) << x << "," << y;
      }
    }
  }
}

// A window showing the scene scaled is kept up to date through the scaled damage alone: after
// every tick of play its pixels are those of a full scaled drawing, bars included, and only
// the window pixels within reach of the scene's damage were drawn again.
TEST(RenderScaled, RedrawingTheScaledDamageGivesTheFullPicture) {
  const int w = 640, h = 360;
  struct Case {
    int window_w, window_h;
  };
  const Case cases[] = {{480, 270}, {500, 400}, {900, 300}, {1000, 563}, {97, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h);
    Canvas canvas(w, h, palette::skyblue);
    Renderer renderer(canvas);
    const ShapeId pipe = canvas.create_rectangle({500.5, -1, 560.5, 150}, palette::green);
    const ShapeId bird = canvas.create_oval({80.25, 150, 120.25, 180}, palette::yellow);
    const ShapeId score = canvas.create_text(w / 2.0, 20, "Yellow 0   Red 0",
                                             Font{"Arial", 18, true}, palette::white);
    Raster scene(w, h), window(c.window_w, c.window_h), full(c.window_w, c.window_h);
    renderer.repaint(scene.view());
    draw_scaled(scene.view(), window.view());

    const double scale = std::min(double(c.window_w) / w, double(c.window_h) / h);
    for (int tick = 1; tick <= 8; ++tick) {
      SCOPED_TRACE(tick);
      canvas.move(pipe, -61.3, 0);  // clear of its last place every other tick
      canvas.move(bird, 0, tick % 2 ? 13.5 : -6.25);
      if (tick == 5) canvas.set_text(score, "Yellow 5   Red 1");
      const std::vector<Box> regions = renderer.repaint(scene.view());
      ASSERT_FALSE(regions.empty());
      double reach = 0, drawn = 0;
      for (const Box& r : regions)
        reach += (r.width() * scale + 3) * (r.height() * scale + 3);  // a bilinear sample's reach
      for (const Box& b : draw_scaled(scene.view(), window.view(), regions)) {
        EXPECT_EQ(b, (Box{std::floor(b.x1), std::floor(b.y1), std::ceil(b.x2), std::ceil(b.y2)}));
        drawn += b.width() * b.height();
      }
      EXPECT_LE(drawn, reach);
      EXPECT_LT(drawn, 0.5 * c.window_w * c.window_h);

      draw_scaled(scene.view(), full.view());
      ASSERT_EQ(differing_pixels(window, full), 0);
    }

    // Scene pixels changed right up to the edges of their region reach as far as their
    // bilinear samples do.
    for (const Box& r : {Box{0, 0, 7, 5}, Box{301, 177, 302, 178}, Box{633, 200, 640, 360}}) {
      SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1);
      for (int y = int(r.y1); y < int(r.y2); ++y) {
        for (int x = int(r.x1); x < int(r.x2); ++x)
          scene.view().at(x, y) = (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
      }
      draw_scaled(scene.view(), window.view(), {r});
      draw_scaled(scene.view(), full.view());
      ASSERT_EQ(differing_pixels(window, full), 0);
    }

    // A single scene pixel changed at every phase of the scale along either axis: the window
    // pixels redrawn reach exactly as far as the samples that read it, no less.
    for (int i = 0; i < 24; ++i) {
      const Box r =
          i < 12 ? Box{290.0 + i, 100, 291.0 + i, 101} : Box{200, 158.0 + i, 201, 159.0 + i};
      SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1);
      scene.view().at(int(r.x1), int(r.y1)) ^= 0x00FFFFFFu;
      draw_scaled(scene.view(), window.view(), {r});
      draw_scaled(scene.view(), full.view());
      ASSERT_EQ(differing_pixels(window, full), 0);
    }
  }
}

// Where it cannot paint (no pixels to paint into), the renderer says so, and the damage it
// took is gone: whoever hands it pixels must have the scene painted whole.
TEST(RendererPainted, SaysWhenItCouldNotPaint) {
  Scene scene(40, 30);
  scene.renderer.repaint_all(scene.raster.view());
  EXPECT_TRUE(scene.renderer.painted());
  scene.canvas.create_rectangle({5, 5, 10, 10}, palette::red);
  EXPECT_TRUE(scene.renderer.repaint(PixelView{}).empty());
  EXPECT_FALSE(scene.renderer.painted()) << "no pixels";
  EXPECT_TRUE(scene.paint().empty()) << "the damage was taken";
  EXPECT_TRUE(scene.renderer.painted()) << "nothing damaged is nothing failed";
  scene.renderer.repaint_all(PixelView{});
  EXPECT_FALSE(scene.renderer.painted());
  scene.renderer.repaint_all(scene.raster.view());
  EXPECT_TRUE(scene.renderer.painted());
  EXPECT_EQ(scene.raster.rgb(7, 7), 0xFF0000u);
}

}  // namespace
}  // namespace quillop
