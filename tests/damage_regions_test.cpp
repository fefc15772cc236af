// Damage merged into the regions a repaint covers: the same for the desktop's renderer and
// the page's.
#include "platform/render/damage_regions.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "platform/api/canvas.h"

namespace quillop {
namespace {

using Boxes = std::vector<Box>;

TEST(MergeDamage, RoundsOutToWholePixelsOnTheSurfaceAndDropsWhatIsNot) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Boxes damage, regions;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"rounded out", {{1.2, 2.7, 10.1, 20.9}}, {{1, 2, 11, 21}}},
      {"cut to the surface",
       {{-5, -5, 3, 3}, {390, 290, 410, 310}},
       {{0, 0, 3, 3}, {390, 290, 400, 300}}},
      {"off the surface", {{-20, 10, -10, 20}, {400, 0, 420, 10}}, {}},
      {"empty", {{5, 5, 5, 9}}, {}},
      {"not finite", {{kNaN, 0, 10, 10}, {0, 0, kInf, 10}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(merge_damage(c.damage, 400, 300), c.regions) << c.what;
}

TEST(MergeDamage, JoinsBoxesOnlyWhereTheirUnionAddsFewPixels) {
  struct Case {
    const char* what;
    Boxes damage, regions;
  };
  const Case cases[] = {
      {"side by side", {{10, 10, 30, 30}, {32, 10, 52, 30}}, {{10, 10, 52, 30}}},
      {"one within another", {{10, 10, 50, 50}, {20, 20, 30, 30}}, {{10, 10, 50, 50}}},
      {"far apart", {{10, 10, 30, 30}, {200, 10, 220, 30}}, {{10, 10, 30, 30}, {200, 10, 220, 30}}},
      // A pipe under a wide text: the later box keeps only its parts outside the earlier.
      {"crossing", {{0, 0, 300, 40}, {100, 0, 140, 290}}, {{0, 0, 300, 40}, {100, 40, 140, 290}}},
  };
  for (const Case& c : cases) EXPECT_EQ(merge_damage(c.damage, 400, 300), c.regions) << c.what;
}

TEST(MergeDamage, TheWholeSurfaceWhereMostOfItOrTooManyRegionsAreDamaged) {
  const Box surface{0, 0, 400, 300};
  const Boxes under{{0, 0, 400, 179}}, at{{0, 0, 400, 180}},
      apart{{0, 0, 200, 300}, {210, 0, 400, 120}};
  EXPECT_EQ(merge_damage(under, 400, 300), under);
  EXPECT_EQ(merge_damage(at, 400, 300), Boxes{surface}) << "60 %";
  EXPECT_EQ(merge_damage(apart, 400, 300), Boxes{surface}) << "60 % in two regions";

  // Past the cap, whether the canvas recorded that many boxes or fewer were cut into that
  // many pieces: columns crossing a band each come out as the pieces above and below it.
  constexpr int cap = int(Canvas::kMaxDamageRegions);
  struct Case {
    const char* what;
    int columns;
    bool band;
    std::size_t regions;  // 0: the whole surface
  };
  const Case cases[] = {
      {"boxes up to the cap", cap, false, std::size_t(cap)},
      {"a box past the cap", cap + 1, false, 0},
      {"pieces up to the cap", (cap - 1) / 2, true, std::size_t(cap - 1) / 2 * 2 + 1},
      {"pieces past the cap", cap / 2 + 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int w = 20 * (cap + 1), h = 300;
    Boxes damage;
    if (c.band) damage.push_back({0, 100, double(w), 110});
    // Columns far enough apart that no two are joined.
    for (int i = 0; i < c.columns; ++i)
      damage.push_back({20.0 * i + 8, 0, 20.0 * i + 10, double(h)});
    const Boxes regions = merge_damage(damage, w, h);
    if (c.regions == 0) {
      EXPECT_EQ(regions, (Boxes{{0, 0, double(w), double(h)}}));
    } else {
      EXPECT_EQ(regions.size(), c.regions);
    }
  }
}

// Whatever the damage, the regions are whole pixels that never overlap and cover every
// damaged pixel: each can be painted apart, and each pixel is painted once a frame.
TEST(MergeDamage, RegionsAreWholePixelsApartThatCoverAllTheDamage) {
  const int w = 160, h = 120;
  std::mt19937 random(7);  // fixed: the same damage on every run
  std::uniform_real_distribution<double> x(-10, w + 10), y(-10, h + 10), size(0, 40);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Boxes damage;
    for (int n = 1 + round % 9; n > 0; --n) {
      const double x1 = x(random), y1 = y(random);
      damage.push_back({x1, y1, x1 + size(random), y1 + size(random) / 4});
    }
    const Boxes regions = merge_damage(damage, w, h);
    std::vector<int> covered(std::size_t(w) * h, 0);
    for (const Box& r : regions) {
      ASSERT_EQ(r, r.rounded_out());
      for (int py = int(r.y1); py < int(r.y2); ++py) {
        for (int px = int(r.x1); px < int(r.x2); ++px) ++covered[std::size_t(py) * w + px];
      }
    }
    for (const Box& d : damage) {
      const Box b = d.rounded_out().intersected({0, 0, double(w), double(h)});
      for (int py = int(b.y1); py < int(b.y2); ++py) {
        for (int px = int(b.x1); px < int(b.x2); ++px)
          ASSERT_GE(covered[std::size_t(py) * w + px], 1) << px << "," << py;
      }
    }
    for (int c : covered) ASSERT_LE(c, 1);
  }
}

}  // namespace
}  // namespace quillop
