/*
 * Tests the Cairo text layouts: the fonts the game needs are installed, glyph coverage is
 * reported, point sizes turn into pixels at 96 dpi, and the layout cache stays bounded.
 */
#include "platform/cairo/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cairo/renderer.h"

namespace quillop {
namespace {

Shape text_shape(ShapeId id, std::string words, Font font = {"Arial", 24, false}) {
  Shape s;
  s.id = id;
  s.kind = ShapeKind::text;
  s.box = {100, 100, 100, 100};
  s.text = std::move(words);
  s.font = std::move(font);
  return s;
}

TEST(TextFonts, ArialOrItsStandInIsInstalled) {
  // Starts as a non-empty string, so the test shows that a passing check clears the problem text.
  std::string problem = "stale";
  EXPECT_TRUE(check_fonts(&problem)) << problem;
  EXPECT_EQ(problem, "");
}

TEST(TextLayout, EveryCharacterHasAGlyphUnlessNoFontHasOne) {
  struct Case {
    const char* words;
    bool showable;
  };
  const Case cases[] = {
      {"\xE2\x86\x91", true},  // the up arrow
      {"Press \xE2\x86\x91 to fly", true},
      {"\xF3\xBF\xBF\xBD", false},  // a private-use character no font draws
  };
  TextLayouts layouts;
  ShapeId id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    // Each case gets its own shape id, so no case reuses another's layout.
    const TextBlock block = layouts.block(text_shape(id++, c.words));
    EXPECT_EQ(block.unknown_glyphs == 0, c.showable);
  }
}

TEST(TextLayout, PointsArePixelsAtNinetySixDpi) {
  // A line is the font's ascent plus descent tall, a little more than its size in pixels.
  struct Case {
    int points;
    const char* words;
    int lines;
  };
  const Case cases[] = {
      {12, "Score", 1}, {24, "Score", 1}, {48, "Score", 1}, {24, "one\ntwo\nthree", 3}};
  TextLayouts layouts;
  ShapeId id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const TextBlock block = layouts.block(text_shape(id++, c.words, {"Arial", c.points, false}));
    EXPECT_EQ(block.lines, c.lines);
    // At 96 dpi a point is 4/3 px. At 24 pt, size_px is 32, so a line must fall between 33.6 and
    // 40 px.
    const double line_px = block.height / c.lines, size_px = c.points * 4.0 / 3.0;
    EXPECT_GT(line_px, 1.05 * size_px);
    EXPECT_LT(line_px, 1.25 * size_px);
  }
  const double regular = layouts.block(text_shape(id++, "Score 12", {"Arial", 24, false})).width;
  const double bold = layouts.block(text_shape(id++, "Score 12", {"Arial", 24, true})).width;
  EXPECT_GT(bold, regular);
}

TEST(TextLayout, KeepsOneLayoutPerLiveTextAndBoundsTheRest) {
  TextLayouts layouts;
  const Shape first = text_shape(1, "Score 0");
  const double width = layouts.block(first).width;
  // Every one of these uses id 2, so only ids 1 and 2 hold layouts.
  for (int score = 1; score <= 1000; ++score)
    layouts.block(text_shape(2, "Score " + std::to_string(score)));
  EXPECT_EQ(layouts.cached(), 2u) << "changed words reuse their shape's layout";
  EXPECT_EQ(layouts.block(first).width, width);

  // Twice the limit of fresh ids, from 3 up to 2 + 2 * kMaxCached.
  for (ShapeId id = 3; id < 3 + 2 * ShapeId(TextLayouts::kMaxCached); ++id)
    layouts.block(text_shape(id, "gone soon"));
  EXPECT_LE(layouts.cached(), TextLayouts::kMaxCached);

  // The newest layouts are the ones kept; of those, only the shapes still live stay.
  const ShapeId newest = 2 + 2 * ShapeId(TextLayouts::kMaxCached);
  // Id 1 is listed, but its layout was dropped earlier and is not brought back. Only newest - 1
  // and newest remain, which makes two.
  layouts.forget_gone({text_shape(1, ""), text_shape(newest - 1, ""), text_shape(newest, "")});
  EXPECT_EQ(layouts.cached(), 2u);
}

}  // namespace
}  // namespace quillop
