// The game's icon drawn with Cairo on a 48 by 48 grid scaled to the size asked for, and its
// pixels for a window. See icon_art.h.
#include "platform/cairo/icon_art.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <numbers>

#include "platform/api/color.h"

namespace quillop {
namespace {

// The picture is laid out on a 48 by 48 grid, the size a launcher most often shows.
constexpr double kGrid = 48;
// The rounded square the sky fills, inset as icon themes expect, and its corner radius.
// Straight edges lie on pixel centres, so that their 1-pixel outlines are crisp at 48.
constexpr double kInset = 2.5, kCorner = 8;
// The pipe pair: its columns and where its opening starts and ends.
constexpr double kPipeLeft = 33.5, kPipeRight = 42.5, kOpeningTop = 15.5, kOpeningBottom = 32.5;
// Each bird is 4 wide for every 5 tall, as in the game, but larger against the frame so
// that it still reads as a bird at 48 pixels. Bird 1 lower and behind, bird 2 higher.
constexpr double kBirdWidth = 11.2, kBirdHeight = 14;
constexpr double kBird1X = 14, kBird1Y = 28, kBird2X = 24.5, kBird2Y = 20;

void set_colour(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void rounded_square(cairo_t* cr) {
  constexpr double a = kInset, b = kGrid - kInset, r = kCorner;
  constexpr double quarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, b - r, a + r, r, -quarter, 0);
  cairo_arc(cr, b - r, b - r, r, 0, quarter);
  cairo_arc(cr, a + r, b - r, r, quarter, 2 * quarter);
  cairo_arc(cr, a + r, a + r, r, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

// Fills the current path and outlines it in black, as the game draws its shapes.
void fill_and_outline(cairo_t* cr, Color fill, double outline) {
  set_colour(cr, fill);
  cairo_fill_preserve(cr);
  set_colour(cr, palette::black);
  cairo_set_line_width(cr, outline);
  cairo_stroke(cr);
}

void oval(cairo_t* cr, double cx, double cy, Color fill, double outline) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, kBirdWidth / 2, kBirdHeight / 2);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);  // the outline is stroked round, not squashed with the oval
  fill_and_outline(cr, fill, outline);
}

}  // namespace

void draw_icon(cairo_t* cr, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / kGrid, size / kGrid);
  // One pixel of outline at 48 pixels, growing with the icon so that it still shows.
  const double outline = std::max(1.0, size / kGrid) * kGrid / size;

  rounded_square(cr);
  set_colour(cr, palette::skyblue);
  cairo_fill_preserve(cr);
  cairo_clip(cr);

  // The pipes run off the sky at the top and bottom, as they do off the screen.
  cairo_rectangle(cr, kPipeLeft, -1, kPipeRight - kPipeLeft, kOpeningTop + 1);
  fill_and_outline(cr, palette::green, outline);
  cairo_rectangle(cr, kPipeLeft, kOpeningBottom, kPipeRight - kPipeLeft,
                  kGrid + 1 - kOpeningBottom);
  fill_and_outline(cr, palette::green, outline);

  oval(cr, kBird1X, kBird1Y, palette::yellow, outline);
  oval(cr, kBird2X, kBird2Y, palette::red, outline);

  // A black frame, as every shape of the game has, which also closes the pipes where the
  // corner cuts them off.
  cairo_reset_clip(cr);
  rounded_square(cr);
  set_colour(cr, palette::black);
  cairo_set_line_width(cr, outline);
  cairo_stroke(cr);
  cairo_restore(cr);
}

std::vector<std::uint32_t> icon_pixels(int size) {
  std::vector<std::uint32_t> pixels(std::size_t(size) * size, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, size, size, size * 4);
  cairo_t* cr = cairo_create(surface);
  draw_icon(cr, size);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  // Cairo keeps colours multiplied by their alpha; icons are handed on with them undone.
  for (std::uint32_t& p : pixels) {
    const std::uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    const auto undo = [a](std::uint32_t c) {
      return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    p = (a << 24) | (undo((p >> 16) & 0xFF) << 16) | (undo((p >> 8) & 0xFF) << 8) | undo(p & 0xFF);
  }
  return pixels;
}

}  // namespace quillop
