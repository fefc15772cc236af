// Painting the scene into a window's pixels and into SDL surfaces: just the damage once the
// pixels hold the last frame, all of them when they are new, another surface or stale, and
// after a repaint that failed.
#include "platform/present/scene_painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/renderer.h"
#include "platform/present/pixels.h"
#include "platform/raster/raster.h"
#include "platform/sdl/surface_painter.h"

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

// The Cairo renderer, but for one repaint asked to fail: it takes the damage and paints
// nothing, as a renderer whose drawing context has gone into error does.
class FailsOnce final : public RasterRenderer {
 public:
  explicit FailsOnce(RasterRenderer& real) : real_(real) {}
  void fail_next() { fail_ = true; }

  std::vector<Box> repaint(PixelView scene) override {
    if (!failing()) return real_.repaint(scene);
    real_.take_regions();
    return {};
  }
  void repaint_all(PixelView scene) override {
    if (!failing()) return real_.repaint_all(scene);
    real_.take_regions();
  }
  bool painted() const override { return painted_; }
  std::vector<Box> take_regions(bool all) override { return real_.take_regions(all); }
  bool paint_region(const Box& region, PixelView pixels) override {
    return real_.paint_region(region, pixels);
  }

 private:
  bool failing() {
    painted_ = !fail_;
    fail_ = false;
    return !painted_;
  }
  RasterRenderer& real_;
  bool fail_ = false, painted_ = true;
};

// A way of painting the window, as each presenter does it: what it returns for a frame, the
// colour (0xRRGGBB) of a pixel of the window, and the window's size.
struct Painting {
  std::function<std::vector<PixelRect>(RasterRenderer&, const Canvas&)> frame;
  std::function<std::uint32_t(int, int)> rgb;
  int width, height;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

std::uint32_t surface_rgb(SDL_Surface* s, int x, int y) {
  Uint32 pixel = 0;
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  std::memcpy(&pixel, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, s->format, &r, &g, &b);
  return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

// SDL re-makes the window's surface on a resize, at times at the same size: a surface other
// than the one painted last holds nothing of the last frame and is painted whole, in the
// scene's layout or converted from another.
TEST(SurfacePainting, ASurfaceNotPaintedLastIsPaintedWhole) {
  for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB565)}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    Canvas canvas{80, 60, kBlack};
    Renderer renderer{canvas};
    SurfacePainter painter;
    // Both kept, so that the second cannot take the first one's place in memory.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> first(
        SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, format)),
        second(SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, format));
    ASSERT_TRUE(first && second) << SDL_GetError();
    const auto whole = [](const std::vector<PixelRect>& rects) {
      return rects.size() == 1 && rects[0].w == 80 && rects[0].h == 60;
    };
    EXPECT_TRUE(whole(painter.paint(first.get(), renderer, canvas, false)));
    canvas.create_rectangle({10, 10, 20, 20}, kRed);
    EXPECT_FALSE(whole(painter.paint(first.get(), renderer, canvas, false))) << "just the damage";
    EXPECT_TRUE(whole(painter.paint(second.get(), renderer, canvas, false)));
    EXPECT_EQ(surface_rgb(second.get(), 15, 15), 0xFF0000u);
    EXPECT_TRUE(painter.paint(second.get(), renderer, canvas, false).empty()) << "no damage";
    EXPECT_TRUE(whole(painter.paint(first.get(), renderer, canvas, false)))
        << "the first again, no longer the one painted last";
  }
}

// A repaint that fails loses its damage with it: the frame after it paints the scene whole,
// whichever way the window is painted, so that nothing stays wrong on screen.
TEST(FailedRepaint, NextFramePaintsTheSceneWhole) {
  struct Case {
    std::string what;
    int width, height;
    Uint32 surface_format;  // 0: not an SDL surface, pixels of the scene's layout
    int scale;
  };
  const Case cases[] = {
      {"a window of the scene's size", 80, 60, 0, 1},
      {"a window twice the scene's size", 160, 120, 0, 2},
      {"an SDL surface laid out as the scene", 80, 60, SDL_PIXELFORMAT_ARGB8888, 1},
      {"an SDL surface of another pixel format", 80, 60, SDL_PIXELFORMAT_RGB565, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas{80, 60, kBlack};
    Renderer real{canvas};
    FailsOnce renderer{real};
    ScenePainter scene;
    SurfacePainter surfaces;
    Raster raster(c.width, c.height);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        c.surface_format
            ? SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, c.surface_format)
            : nullptr);
    ASSERT_TRUE(!c.surface_format || surface) << SDL_GetError();
    const auto frame = [&] {
      return surface ? surfaces.paint(surface.get(), renderer, canvas, false)
                     : scene.paint(raster.view(), renderer, canvas, false);
    };
    const auto rgb = [&](int x, int y) {
      return surface ? surface_rgb(surface.get(), x * c.scale, y * c.scale)
                     : raster.rgb(x * c.scale, y * c.scale);
    };

    const std::vector<PixelRect> first = frame();
    ASSERT_EQ(first.size(), 1u);
    canvas.create_rectangle({10, 10, 20, 20}, kRed);
    renderer.fail_next();
    EXPECT_TRUE(frame().empty()) << "a frame that could not be painted pushes nothing";
    canvas.create_rectangle({50, 40, 54, 44}, kRed);
    const std::vector<PixelRect> healed = frame();
    ASSERT_EQ(healed.size(), 1u) << "the frame after it pushes the whole window";
    EXPECT_EQ(healed[0].w * healed[0].h, c.width * c.height);
    EXPECT_EQ(rgb(15, 15), 0xFF0000u) << "what the failed frame was to paint";
    EXPECT_EQ(rgb(52, 42), 0xFF0000u) << "what this frame damaged";
    EXPECT_TRUE(frame().empty()) << "then nothing more, once nothing changes";
  }
}

}  // namespace
}  // namespace quillop
