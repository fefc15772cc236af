#include <gtest/gtest.h>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;

std::vector<Shape> texts(const Canvas& canvas) {
  std::vector<Shape> all;
  for (const Shape& s : canvas.shapes())
    if (s.kind == ShapeKind::text) all.push_back(s);
  return all;
}

// Both birds leave the screen in the next tick; the panel comes one tick later.
void end_game(Rig& rig) {
  rig.canvas().move(rig.game->bird1, 0, 1000);
  rig.canvas().move(rig.game->bird2, 0, 1000);
  rig.ticks(2);
}

struct Want {
  std::string words;
  double x, y;
  Font font;
  Color fill;
};

void expect_texts(const Canvas& canvas, const std::vector<Want>& want) {
  std::vector<const Shape*> texts;
  for (const Shape& s : canvas.shapes())
    if (s.kind == ShapeKind::text) texts.push_back(&s);
  ASSERT_EQ(texts.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].words);
    EXPECT_EQ(texts[i]->text, want[i].words);
    EXPECT_EQ(texts[i]->box.x1, want[i].x);
    EXPECT_EQ(texts[i]->box.y1, want[i].y);
    EXPECT_EQ(texts[i]->font, want[i].font);
    EXPECT_EQ(texts[i]->fill, want[i].fill);
  }
}

TEST(Texts, TheIntroScreen) {
  Rig rig(1921, 1081);  // halves round down
  ASSERT_EQ(rig.canvas().shapes().size(), 4u);
  const std::string credit = rig.canvas().shapes()[1].text;
  EXPECT_FALSE(credit.empty());
  EXPECT_EQ(credit.find('\n'), std::string::npos);
  expect_texts(rig.canvas(),
               {{"QUILLOP", 960, 390, {"Arial", 70, true}, palette::white},
                {credit, 960, 520, {"Arial", 40}, palette::white},
                {"Controls:\nPlayer 1: W to flap\nPlayer 2: \u2191 to flap",
                 960,
                 620,
                 {"Arial", 35},
                 palette::white},
                {"Press ANY KEY to continue", 960, 740, {"Arial", 45}, palette::yellow}});
}

TEST(Texts, AFreshGameHasTheScoreLineThenThePromptAboveTheBirds) {
  Rig rig;
  rig.window.press("a");
  expect_texts(rig.canvas(), {{"P1: 0     P2: 0", 960, 60, {"Arial", 40}, palette::white},
                              {"Press W or \u2191 to START\nPress SPACE to Reset",
                               960,
                               540,
                               {"Arial", 50},
                               palette::white}});
  EXPECT_GT(rig.game->score_text, rig.game->bird2);
  EXPECT_GT(rig.game->start_text, rig.game->score_text);
}

TEST(Texts, TheScoreLineFollowsTheScoresOnRunningTicksOnly) {
  Rig rig;
  rig.start();
  rig.game->score1 = 12;
  rig.game->score2 = 7;
  const auto words = [&] { return rig.canvas().find(rig.game->score_text)->text; };
  rig.hover_ticks(1);
  EXPECT_EQ(words(), "P1: 12     P2: 7");
  rig.game->p1_alive = rig.game->p2_alive = false;
  rig.game->score1 = 99;  // not a running tick: the line keeps the final scores
  rig.ticks(2);
  EXPECT_EQ(words(), "P1: 12     P2: 7");
}

TEST(Texts, TheGameOverPanelNamesTheWinnerOnceOneTickAfterTheLastDeath) {
  struct Case {
    long long s1, s2;
    const char* result;
  };
  for (const Case& c :
       {Case{3, 1, "Player 1 Wins!"}, Case{2, 5, "Player 2 Wins!"}, Case{0, 0, "Tie!"}}) {
    SCOPED_TRACE(c.result);
    Rig rig;
    rig.start();
    rig.hover_ticks(1);
    rig.game->score1 = c.s1;
    rig.game->score2 = c.s2;
    rig.canvas().move(rig.game->bird1, 0, 1000);  // both leave the screen in the next tick
    rig.canvas().move(rig.game->bird2, 0, 1000);
    const auto texts = [&] {
      std::vector<std::string> all;
      for (const Shape& s : rig.canvas().shapes())
        if (s.kind == ShapeKind::text) all.push_back(s.text);
      return all;
    };
    rig.ticks(1);  // the tick of the deaths still runs in full
    ASSERT_EQ(texts().size(), 1u);
    rig.ticks(1);
    const std::string panel = std::string("GAME OVER\n") + c.result + "\nPress SPACE to Restart";
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1], panel);
    const Shape& top = rig.canvas().shapes().back();  // above everything, the flashes too
    EXPECT_EQ(top.text, panel);
    EXPECT_EQ(top.box, (Box{960, 540, 960, 540}));
    EXPECT_EQ(top.font, (Font{"Arial", 60}));
    rig.ticks(100);
    EXPECT_EQ(texts().size(), 2u);
  }
}

// Every text of a run, in the order drawn, on a keyboard and by touch: a text that names a
// key names the touch that does the same instead.
struct Worded {
  const char* keys;
  const char* touch;
};
const Worded kRunTexts[] = {
    {"QUILLOP", "QUILLOP"},
    {"A duel of two birds on one keyboard", "A duel of two birds on one screen"},
    {"Controls:\nPlayer 1: W to flap\nPlayer 2: \u2191 to flap",
     "Controls:\nPlayer 1: left half to flap\nPlayer 2: right half to flap"},
    {"Press ANY KEY to continue", "Tap ANYWHERE to continue"},
    {"P1: 0     P2: 0", "P1: 0     P2: 0"},
    {"Press W or \u2191 to START\nPress SPACE to Reset",
     "Tap your half to START\nTap New game to Reset"},
    {"GAME OVER\nTie!\nPress SPACE to Restart", "GAME OVER\nTie!\nTap New game to Restart"},
};

// The title's texts, a fresh game's, then the panel of a game lost at 0 to 0, each drawn
// while the window says `input`.
std::vector<Shape> texts_of_a_run(PlayerInput input) {
  Rig rig(1921, 1081);
  rig.window.set_player_input(input);
  rig.reopen();
  std::vector<Shape> all = texts(rig.canvas());
  rig.window.press("a");
  for (const Shape& s : texts(rig.canvas())) all.push_back(s);
  rig.window.press("w");
  end_game(rig);
  all.push_back(texts(rig.canvas()).back());
  return all;
}

TEST(Texts, EachTextNamesTheKeysOrTheTouchesThePlayersUse) {
  const std::vector<Shape> keys = texts_of_a_run(PlayerInput::keys);
  const std::vector<Shape> touch = texts_of_a_run(PlayerInput::touch);
  ASSERT_EQ(keys.size(), std::size(kRunTexts));
  ASSERT_EQ(touch.size(), std::size(kRunTexts));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(kRunTexts[i].keys);
    EXPECT_EQ(keys[i].text, kRunTexts[i].keys);
    EXPECT_EQ(touch[i].text, kRunTexts[i].touch);
    // In the place, font, size and colour of the keyboard's.
    EXPECT_EQ(touch[i].box, keys[i].box);
    EXPECT_EQ(touch[i].font, keys[i].font);
    EXPECT_EQ(touch[i].fill, keys[i].fill);
  }
}

// A first finger on the title, then a key pressed on the same device while the prompt
// shows: each change shows from the next text drawn; texts already drawn keep their words.
TEST(Texts, AChangeOfInputShowsFromTheNextTextDrawn) {
  Rig rig;
  rig.window.set_player_input(PlayerInput::touch);
  EXPECT_EQ(texts(rig.canvas()).at(3).text, "Press ANY KEY to continue");
  rig.window.press("a");
  const auto prompt = [&] { return rig.canvas().find(rig.game->start_text)->text; };
  EXPECT_EQ(prompt(), "Tap your half to START\nTap New game to Reset");

  rig.window.set_player_input(PlayerInput::keys);
  EXPECT_EQ(prompt(), "Tap your half to START\nTap New game to Reset");
  rig.window.press("w");
  end_game(rig);
  EXPECT_EQ(texts(rig.canvas()).back().text, "GAME OVER\nTie!\nPress SPACE to Restart");
}

}  // namespace
}  // namespace quillop
