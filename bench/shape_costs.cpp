// What one shape costs the renderer to repaint, for reading the tick's repaint figure: a
// bird or a pipe alone on a 1920x1080 surface, moved as a tick moves it, repainted through
// the real Renderer. Beside them, the same pixels drawn two cheaper ways with Cairo directly
// (an oval blitted from a small image drawn once; a rectangle on whole pixels), to size what
// the renderer could save. Only the repaint is timed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/api/canvas.h"
#include "platform/cairo/renderer.h"
#include "platform/raster/raster.h"

namespace quillop::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One shape, moved back and forth by `dx`, `dy` each iteration, repainted through Renderer.
void repaint_one(benchmark::State& state, bool oval, Box box, double dx, double dy) {
  Canvas canvas(kWidth, kHeight, palette::skyblue);
  Renderer renderer(canvas);
  Raster raster(kWidth, kHeight);
  const ShapeId id = oval ? canvas.create_oval(box, palette::yellow)
                          : canvas.create_rectangle(box, palette::green);
  renderer.repaint(raster.view());
  double sign = 1;
  for (auto _ : state) {
    canvas.move(id, sign * dx, sign * dy);
    sign = -sign;
    const auto start = Clock::now();
    benchmark::DoNotOptimize(renderer.repaint(raster.view()));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void RepaintBird(benchmark::State& state) {
  // A bird mid-flight: a 40x50 oval at a fraction of a pixel, moving 7.3 px.
  repaint_one(state, true, {200, 500.37, 240, 550.37}, 0, 7.3);
}
BENCHMARK(RepaintBird)->UseManualTime();

void RepaintPipe(benchmark::State& state) {
  // The lower pipe of a pair: 60 px wide, 730 px high, at a fraction of a pixel, moving 2.4 px.
  repaint_one(state, false, {1000.37, 350, 1060.37, 1080}, -2.4, 0);
}
BENCHMARK(RepaintPipe)->UseManualTime();

// The same regions drawn with Cairo directly: clip, background, then the shape.
struct Direct {
  Raster raster{kWidth, kHeight};
  cairo_surface_t* surface;
  cairo_t* cr;
  Direct() {
    const PixelView v = raster.view();
    surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(v.pixels),
                                                  CAIRO_FORMAT_ARGB32, v.width, v.height, v.stride);
    cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.0);
  }
  ~Direct() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  template <typename Draw>
  void region(double x, double y, double w, double h, Draw draw) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0x87 / 255.0, 0xCE / 255.0, 0xEB / 255.0);
    cairo_paint(cr);
    draw();
    cairo_restore(cr);
  }
};

template <typename Draw>
void time_direct(benchmark::State& state, Direct& d, Box r, Draw draw) {
  for (auto _ : state) {
    const auto start = Clock::now();
    d.region(r.x1, r.y1, r.width(), r.height(), draw);
    cairo_surface_flush(d.surface);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void DirectBirdAsTrueOval(benchmark::State& state) {
  Direct d;
  time_direct(state, d, {198, 498, 242, 560}, [&] {
    cairo_save(d.cr);
    cairo_translate(d.cr, 220, 525.37);
    cairo_scale(d.cr, 20, 25);
    cairo_arc(d.cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(d.cr);
    cairo_set_source_rgb(d.cr, 1, 1, 0);
    cairo_fill_preserve(d.cr);
    cairo_set_source_rgb(d.cr, 0, 0, 0);
    cairo_stroke(d.cr);
  });
}
BENCHMARK(DirectBirdAsTrueOval)->UseManualTime();

void DirectBirdFromImage(benchmark::State& state) {
  Direct d;
  // The bird drawn once into an image of its own, then only copied.
  cairo_surface_t* sprite = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 45, 55);
  cairo_t* c = cairo_create(sprite);
  cairo_set_line_width(c, 1.0);
  cairo_translate(c, 22.5, 27.37);
  cairo_scale(c, 20, 25);
  cairo_arc(c, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_identity_matrix(c);
  cairo_set_source_rgb(c, 1, 1, 0);
  cairo_fill_preserve(c);
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_stroke(c);
  cairo_destroy(c);
  time_direct(state, d, {198, 498, 242, 560}, [&] {
    cairo_set_source_surface(d.cr, sprite, 198, 498);
    cairo_paint(d.cr);
  });
  cairo_surface_destroy(sprite);
}
BENCHMARK(DirectBirdFromImage)->UseManualTime();

void DirectPipeAtFraction(benchmark::State& state) {
  Direct d;
  time_direct(state, d, {996, 348, 1063, 1080}, [&] {
    cairo_rectangle(d.cr, 998.0 - 0.03, 350, 60, 730);
    cairo_set_source_rgb(d.cr, 0, 0x80 / 255.0, 0);
    cairo_fill_preserve(d.cr);
    cairo_set_source_rgb(d.cr, 0, 0, 0);
    cairo_stroke(d.cr);
  });
}
BENCHMARK(DirectPipeAtFraction)->UseManualTime();

void DirectPipeOnWholePixels(benchmark::State& state) {
  Direct d;
  time_direct(state, d, {996, 348, 1063, 1080}, [&] {
    cairo_rectangle(d.cr, 998, 350, 60, 730);
    cairo_set_source_rgb(d.cr, 0, 0x80 / 255.0, 0);
    cairo_fill(d.cr);
    cairo_rectangle(d.cr, 998.5, 350.5, 59, 729);
    cairo_set_source_rgb(d.cr, 0, 0, 0);
    cairo_stroke(d.cr);
  });
}
BENCHMARK(DirectPipeOnWholePixels)->UseManualTime();

}  // namespace
}  // namespace quillop::bench
