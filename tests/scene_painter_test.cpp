#include "platform/present/scene_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/renderer.h"
#include "platform/present/pixels.h"
#include "platform/raster/raster.h"

namespace quillop {
namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kRed{255, 0, 0};

bool covers_whole(const std::vector<PixelRect>& rects, const Raster& window) {
  return rects.size() == 1 && rects[0].x == 0 && rects[0].y == 0 && rects[0].w == window.width() &&
         rects[0].h == window.height();
}

class PaintedScene : public testing::Test {
 protected:
  Canvas canvas{80, 60, kBlack};
  Renderer renderer{canvas};
  ScenePainter painter;
};

// The window at the scene's size: the renderer paints straight into it, just what changed
// once it holds the last frame, all of it when it is new or stale.
TEST_F(PaintedScene, SceneSizedWindowGetsJustTheDamage) {
  Raster window(80, 60), other(80, 60);
  EXPECT_TRUE(covers_whole(painter.paint(window.view(), renderer, canvas, false), window))
      << "new pixels hold nothing of the last frame";
  canvas.create_rectangle({10, 10, 20, 20}, kRed);
  const std::vector<PixelRect> changed = painter.paint(window.view(), renderer, canvas, false);
  ASSERT_FALSE(changed.empty());
  for (const PixelRect& r : changed) {
    EXPECT_LE(r.x, 10);
    EXPECT_LE(r.w, 40) << "not the whole window";
  }
  EXPECT_EQ(window.rgb(15, 15), 0xFF0000u);
  EXPECT_TRUE(painter.paint(window.view(), renderer, canvas, false).empty()) << "no damage";
  EXPECT_TRUE(covers_whole(painter.paint(window.view(), renderer, canvas, true), window));
  EXPECT_TRUE(covers_whole(painter.paint(other.view(), renderer, canvas, false), other))
      << "other pixels are repainted whole";
  EXPECT_EQ(other.rgb(15, 15), 0xFF0000u);
}

// A window of another size shows the scene scaled, from an image of the scene kept between
// frames: what changed comes through scaled, within the window.
TEST_F(PaintedScene, WindowOfAnotherSizeGetsTheDamageScaled) {
  Raster window(160, 120);
  EXPECT_TRUE(covers_whole(painter.paint(window.view(), renderer, canvas, false), window));
  canvas.create_rectangle({10, 10, 20, 20}, kRed);
  const std::vector<PixelRect> changed = painter.paint(window.view(), renderer, canvas, false);
  ASSERT_FALSE(changed.empty());
  for (const PixelRect& r : changed) {
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.w, 160);
    EXPECT_LT(r.w, 160) << "not the whole window";
  }
  EXPECT_EQ(window.rgb(30, 30), 0xFF0000u) << "twice the scene's size";
  painter.forget();
  EXPECT_TRUE(covers_whole(painter.paint(window.view(), renderer, canvas, false), window))
      << "forgotten, the window is repainted whole";
}

}  // namespace
}  // namespace quillop
