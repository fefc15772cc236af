// The text-layout cache both renderers keep their laid-out texts in, and where a text paints.
#include "platform/render/layout_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace quillop {
namespace {

// A stand-in for a renderer's layout: counts how many are held, so that one let go of too
// soon, too late or never shows.
int held = 0;

class CountedLayout {
 public:
  CountedLayout() { ++held; }
  CountedLayout(CountedLayout&&) noexcept { ++held; }
  CountedLayout& operator=(CountedLayout&&) noexcept = default;
  ~CountedLayout() { --held; }
};

Shape text(ShapeId id, std::string words, Font font = {"Arial", 24, false}) {
  Shape s;
  s.id = id;
  s.kind = ShapeKind::text;
  s.box = {100, 50, 100, 50};
  s.text = std::move(words);
  s.font = std::move(font);
  return s;
}

// Lays out by counting, and says what it was asked to redo.
struct Recorder {
  int layouts = 0;
  LayoutCache<CountedLayout>::Changed last;
  void operator()(LayoutCache<CountedLayout>::Entry& e, LayoutCache<CountedLayout>::Changed c) {
    ++layouts;
    last = c;
    e.block.width = double(e.text.size());
  }
};

TEST(LayoutCache, LaysATextOutAgainOnlyWhenItsWordsOrFontChange) {
  held = 0;
  {
    LayoutCache<CountedLayout> cache;
    Recorder r;
    cache.find(text(1, "Score 0"), std::ref(r));
    EXPECT_EQ(r.layouts, 1);
    EXPECT_TRUE(r.last.text && r.last.font) << "a new shape is laid out whole";
    cache.find(text(1, "Score 0"), std::ref(r));
    EXPECT_EQ(r.layouts, 1) << "unchanged: kept";

    EXPECT_EQ(cache.find(text(1, "Score 10"), std::ref(r)).block.width, 8);
    EXPECT_EQ(r.layouts, 2);
    EXPECT_TRUE(r.last.text && !r.last.font);
    cache.find(text(1, "Score 10", {"Arial", 24, true}), std::ref(r));
    EXPECT_EQ(r.layouts, 3);
    EXPECT_TRUE(!r.last.text && r.last.font);
    EXPECT_EQ(cache.size(), 1u) << "changed words and font reuse their shape's entry";
    EXPECT_EQ(held, 1);
  }
  EXPECT_EQ(held, 0) << "the cache lets go of every layout when it goes";
}

TEST(LayoutCache, KeepsOnlyLiveTextsAndNeverMoreThanItsBound) {
  held = 0;
  LayoutCache<CountedLayout> cache;
  Recorder r;
  const auto last = ShapeId(2 * kMaxTextLayouts);
  for (ShapeId id = 1; id <= last; ++id) cache.find(text(id, "gone soon"), std::ref(r));
  EXPECT_EQ(cache.size(), kMaxTextLayouts);
  EXPECT_EQ(held, int(kMaxTextLayouts));

  // The newest are the ones kept: the oldest shape's layout went first.
  const int before = r.layouts;
  cache.find(text(last, "gone soon"), std::ref(r));
  EXPECT_EQ(r.layouts, before) << "the newest was kept";
  cache.find(text(1, "gone soon"), std::ref(r));
  EXPECT_EQ(r.layouts, before + 1) << "the oldest was dropped";

  // Of those, only the shapes still live stay.
  cache.forget_gone({text(1, ""), text(last - 1, ""), text(last, ""), text(last + 5, "")});
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(held, 3);
  cache.forget_gone({});
  EXPECT_EQ(held, 0);
}

TEST(LayoutCache, ATextPaintsItsBlockCentredOnTheAnchorAndItsInkWithAMargin) {
  TextBlock block;
  block.width = 40;
  block.height = 20;
  const Shape s = text(1, "x");  // anchored at (100, 50)
  EXPECT_EQ(block_corner(s, block), (Box{80, 40, 80, 40}));
  struct Case {
    const char* what;
    Box ink;  // relative to the block's corner
    Box extent;
  };
  const Case cases[] = {
      {"ink within the block", {1, 2, 39, 18}, {78, 38, 122, 62}},
      {"ink past the block", {-3, -1, 45, 26}, {75, 37, 127, 68}},
      {"no ink", {}, {78, 38, 122, 62}},
  };
  for (const Case& c : cases) {
    block.ink = c.ink;
    EXPECT_EQ(text_extent(s, block), c.extent) << c.what;
  }
}

}  // namespace
}  // namespace quillop
