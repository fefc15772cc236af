// Every word the game shows: the title screen, the score line, the start prompt and the
// game-over panel. A text that names a key has a twin for touch, which names the touch that
// does the same; each text picks its words as it is drawn, from what the players use then.
#include "platform/api/typeface.h"
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

Font game_font(int points, bool bold = false) {
  return Font{kGameTypeface.family, points, bold};
}

// Every font a text is set in, each named once here, so that text_fonts() lists them all.
const Font kTitleFont = game_font(70, true);
const Font kCreditFont = game_font(40);
const Font kControlsFont = game_font(35);
const Font kContinueFont = game_font(45);
const Font kScoreFont = game_font(40);
const Font kStartFont = game_font(50);
const Font kGameOverFont = game_font(60);

// One text's words on a keyboard, and on a touch screen: the left half flies player 1,
// the right half player 2, and the "New game" button is Space.
struct Words {
  const char* keys;
  const char* touch;
};

constexpr Words kCredit{"A duel of two birds on one keyboard", "A duel of two birds on one screen"};
constexpr Words kControls{"Controls:\nPlayer 1: W to flap\nPlayer 2: \u2191 to flap",
                          "Controls:\nPlayer 1: left half to flap\nPlayer 2: right half to flap"};
constexpr Words kContinue{"Press ANY KEY to continue", "Tap ANYWHERE to continue"};
constexpr Words kStart{"Press W or \u2191 to START\nPress SPACE to Reset",
                       "Tap your half to START\nTap New game to Reset"};
constexpr Words kRestart{"Press SPACE to Restart", "Tap New game to Restart"};
constexpr Words kVoid{"ROUND VOID\nThe two screens disagreed\nPress SPACE to Restart",
                      "ROUND VOID\nThe two screens disagreed\nTap New game to Restart"};

// Asked at every text drawn: a key pressed on a touch screen brings the keyboard's words
// back from the next text on, and the texts already drawn keep theirs.
std::string pick(const Window& window, const Words& words) {
  return window.player_input() == PlayerInput::touch ? words.touch : words.keys;
}

}  // namespace

std::vector<Font> Hovra2Player::text_fonts() {
  return {kTitleFont, kCreditFont, kControlsFont, kContinueFont,
          kScoreFont, kStartFont,  kGameOverFont};
}

void Hovra2Player::show_intro_screen() {
  const double x = WIDTH / 2, mid = HEIGHT / 2;
  canvas.create_text(x, mid - 150, "QUILLOP", kTitleFont, palette::white);
  canvas.create_text(x, mid - 20, pick(root, kCredit), kCreditFont, palette::white);
  canvas.create_text(x, mid + 80, pick(root, kControls), kControlsFont, palette::white);
  canvas.create_text(x, mid + 200, pick(root, kContinue), kContinueFont, palette::yellow);
}

// The score line lies beneath everything a game adds later; the prompt above the birds.
void Hovra2Player::create_game_texts() {
  const double x = WIDTH / 2;
  score_text = canvas.create_text(x, 60, score_line(), kScoreFont, palette::white);
  start_text = canvas.create_text(x, HEIGHT / 2, pick(root, kStart), kStartFont, palette::white);
}

// Same words, no damage: the surface ignores a replacement that changes nothing.
void Hovra2Player::update_score_text() {
  canvas.set_text(score_text, score_line());
}

std::string Hovra2Player::score_line() const {
  return "P1: " + std::to_string(score1) + "     P2: " + std::to_string(score2);
}

std::string Hovra2Player::result_line() const {
  if (score1 > score2) return "Player 1 Wins!";
  if (score2 > score1) return "Player 2 Wins!";
  return "Tie!";
}

void Hovra2Player::show_game_over() {
  canvas.create_text(WIDTH / 2, HEIGHT / 2,
                     "GAME OVER\n" + result_line() + "\n" + pick(root, kRestart), kGameOverFont,
                     palette::white);
}

// A duel's round whose two games disagreed: over the field, on both screens.
void Hovra2Player::show_void_text() {
  canvas.create_text(WIDTH / 2, HEIGHT / 2, pick(root, kVoid), game_font(60), palette::white);
}

}  // namespace quillop
