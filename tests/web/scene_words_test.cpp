// What the page's live region says, frame by frame: the game's title, start prompt and
// game-over panel as drawn, the score line not while it changes with each point but with
// the panel, and never a text that no frame showed.
#include "platform/web/scene_words.h"

#include <gtest/gtest.h>

#include <map>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

// The region as the page keeps it, and the canvas's texts measured for it as a renderer's
// measurer does.
class Region {
 public:
  explicit Region(Canvas& canvas) : canvas_(canvas) {
    canvas_.set_text_measurer([this](const Shape& text) {
      words_.measured(text);
      return estimate_text_extent(text);
    });
  }

  // A frame painted: what it says now, each text's words in drawing order.
  std::vector<std::string> frame() {
    for (const SceneWords::Change& c : words_.shown(canvas_.shapes())) {
      if (c.words) {
        EXPECT_TRUE(said_.emplace(c.id, *c.words).second) << "said twice: " << *c.words;
      } else {
        EXPECT_EQ(said_.erase(c.id), 1u) << "dropped unsaid: " << c.id;
      }
    }
    std::vector<std::string> all;
    for (const auto& [id, words] : said_) all.push_back(words);
    return all;
  }

 private:
  Canvas& canvas_;
  SceneWords words_;
  std::map<ShapeId, std::string> said_;
};

using Said = std::vector<std::string>;

TEST(SceneWords, SayTheTitleThePromptAndThePanelWithTheFinalScoreButNotTheScoresOfPlay) {
  testing::Rig rig;
  Region region(rig.canvas());
  const std::string credit = rig.canvas().shapes()[1].text;
  EXPECT_EQ(region.frame(),
            (Said{"QUILLOP", credit, "Controls:\nPlayer 1: W to flap\nPlayer 2: \u2191 to flap",
                  "Press ANY KEY to continue"}));

  rig.window.press("a");
  const Said waiting{"P1: 0     P2: 0", "Press W or \u2191 to START\nPress SPACE to Reset"};
  EXPECT_EQ(region.frame(), waiting);
  EXPECT_EQ(region.frame(), waiting);  // a frame with nothing new changes nothing

  rig.window.press("w");
  rig.hover_ticks(1);
  EXPECT_EQ(region.frame(), Said{"P1: 0     P2: 0"});  // no point yet: the line is as drawn
  rig.game->score1 = 1;
  rig.hover_ticks(1);
  EXPECT_EQ(region.frame(), Said{});  // it counts: from now on it is not said
  rig.game->score2 = 1;
  rig.hover_ticks(1);
  EXPECT_EQ(region.frame(), Said{});

  rig.game->score1 = 2;
  rig.canvas().move(rig.game->bird1, 0, 1000);
  rig.canvas().move(rig.game->bird2, 0, 1000);
  rig.ticks(2);
  // The panel brings the final score with it, in the words drawn.
  EXPECT_EQ(region.frame(), (Said{"P1: 2     P2: 1", "GAME OVER\nPlayer 1 Wins!\nPress SPACE to Restart"}));

  rig.window.press("space");  // a fresh game: its own score line is said until it counts
  EXPECT_EQ(region.frame(), waiting);
}

TEST(SceneWords, SayOnlyWhatAFrameShows) {
  Canvas canvas(800, 600, palette::skyblue);
  Region region(canvas);
  const Font font{"Arial", 40};
  // Gone before any frame showed it.
  canvas.remove(canvas.create_text(400, 100, "Blink", font, palette::white));
  // Its words replaced before the first frame: a counter all the same.
  const ShapeId counter = canvas.create_text(400, 200, "0", font, palette::white);
  canvas.set_text(counter, "1");
  const ShapeId kept = canvas.create_text(400, 300, "Stays", font, palette::white);
  // The same words again are no replacement.
  canvas.set_text(kept, "Stays");
  EXPECT_EQ(region.frame(), Said{"Stays"});

  canvas.remove(kept);
  canvas.create_text(400, 400, "Next", font, palette::white);
  EXPECT_EQ(region.frame(), Said{"Next"});
  canvas.clear();
  EXPECT_EQ(region.frame(), Said{});
}

TEST(SceneWords, SayACounterAgainWithEachNewTextAndDropItOnceItMovesOn) {
  Canvas canvas(800, 600, palette::skyblue);
  Region region(canvas);
  const Font font{"Arial", 40};
  const ShapeId counter = canvas.create_text(400, 100, "0", font, palette::white);
  EXPECT_EQ(region.frame(), Said{"0"});
  canvas.set_text(counter, "1");
  EXPECT_EQ(region.frame(), Said{});
  // A text going is no news.
  canvas.remove(canvas.create_text(400, 500, "Brief", font, palette::white));
  canvas.set_text(counter, "2");
  EXPECT_EQ(region.frame(), Said{});

  // A new text: the counter's words of the moment with it, in drawing order.
  const ShapeId panel = canvas.create_text(400, 300, "Over", font, palette::white);
  EXPECT_EQ(region.frame(), (Said{"2", "Over"}));
  EXPECT_EQ(region.frame(), (Said{"2", "Over"}));
  canvas.set_text(counter, "3");
  EXPECT_EQ(region.frame(), Said{"Over"});
  // Moved on and news in the same frame: said once, in its latest words.
  canvas.set_text(counter, "4");
  canvas.remove(panel);
  canvas.create_text(400, 400, "Again", font, palette::white);
  EXPECT_EQ(region.frame(), (Said{"4", "Again"}));
}

}  // namespace
}  // namespace quillop
