// Every word the game shows: the title screen, the score line, the start prompt and the
// game-over panel.
#include "platform/api/typeface.h"
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

constexpr const char* kFamily = kGameTypeface.family;

Font arial(int points, bool bold = false) {
  return Font{kFamily, points, bold};
}

}  // namespace

void Hovra2Player::show_intro_screen() {
  const double x = WIDTH / 2, mid = HEIGHT / 2;
  canvas.create_text(x, mid - 150, "QUILLOP", arial(70, true), palette::white);
  canvas.create_text(x, mid - 20, "A duel of two birds on one keyboard", arial(40), palette::white);
  canvas.create_text(x, mid + 80, "Controls:\nPlayer 1: W to flap\nPlayer 2: \u2191 to flap",
                     arial(35), palette::white);
  canvas.create_text(x, mid + 200, "Press ANY KEY to continue", arial(45), palette::yellow);
}

// The score line lies beneath everything a game adds later; the prompt above the birds.
void Hovra2Player::create_game_texts() {
  const double x = WIDTH / 2;
  score_text = canvas.create_text(x, 60, score_line(), arial(40), palette::white);
  start_text = canvas.create_text(x, HEIGHT / 2, "Press W or \u2191 to START\nPress SPACE to Reset",
                                  arial(50), palette::white);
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
                     "GAME OVER\n" + result_line() + "\nPress SPACE to Restart", arial(60),
                     palette::white);
}

}  // namespace quillop
