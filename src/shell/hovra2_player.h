// Hovra2Player, the one controller: all the game's state as plain fields and its behaviour
// as methods, each defined in the directory of its subsystem.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/api/devices.h"
#include "platform/api/window.h"

namespace quillop {
class DuelSession;
}

namespace quillop {

// The one controller of a run: owns the window's drawing surface and every piece of game
// state, and holds all of the game's behaviour. Its methods live beside the subsystem they
// belong to: the shell (set-up, tick, keys), the playfield (birds, pipes, collisions) and
// the presentation (texts, death effects).
class Hovra2Player {
 public:
  // Tuning: speeds in pixels per tick, accelerations in pixels per tick per tick.
  static constexpr double GRAVITY_START = 0.4;
  static constexpr double FLAP_STRENGTH = -12;
  static constexpr double PIPE_SPEED_START = 2;
  static constexpr int PIPE_WIDTH = 60;
  static constexpr int PIPE_GAP_START = 350;
  static constexpr int PIPE_GAP_MIN = 140;
  static constexpr double PIPE_DISTANCE = 900;
  static constexpr double SPEED_INCREASE = 0.002;
  static constexpr int GAP_DECREASE = 1;

  static constexpr int TICK_MS = 16;
  static constexpr int FLASH_MS = 200;
  // Bird 1's left edge, the leftmost of the birds: the screen left of it holds only pipes
  // already passed, where a page may put a control that covers no play.
  static constexpr double BIRD1_LEFT = 200;

  // A pipe pair: its top rectangle, then its bottom one.
  using PipePair = std::pair<ShapeId, ShapeId>;

  Hovra2Player(Window& window, Devices devices);
  Hovra2Player(const Hovra2Player&) = delete;
  Hovra2Player& operator=(const Hovra2Player&) = delete;

  // Shell.
  void reset_game();
  void set_up_game();
  void game_loop();
  void key_press(const KeyEvent& event);

  // A duel by a link: this controller plays one bird, the session the friend's. Called once,
  // on a controller made for the agreed world, in place of the title screen.
  void join_duel(DuelSession& session);
  void duel_tick();
  void duel_key(const std::string& key);
  void pipe_boxes(std::vector<std::pair<Box, Box>>& out) const;
  void show_void_text();

  // Playfield.
  void create_birds();
  void update_birds();
  void spawn_pipe();
  void update_pipes();
  std::optional<Box> get_coords(ShapeId id) const;
  static bool overlap(const Box& a, const Box& b);
  void check_collisions();
  void kill_bird(int player);

  // Presentation.
  // Every font a text of the game may be set in, so that a renderer can ready each before
  // the first frame rather than on the frame that first shows it.
  static std::vector<Font> text_fonts();
  void show_intro_screen();
  void create_game_texts();
  void update_score_text();
  void show_game_over();
  std::string score_line() const;
  std::string result_line() const;
  void flash_screen();
  void play_8bit_death();

  Window& root;
  Devices devices;
  const int WIDTH;
  const int HEIGHT;
  Canvas canvas;

  std::optional<TimerId> loop_id;
  bool intro = true;
  bool started = false;
  bool p1_alive = true;
  bool p2_alive = true;
  double gravity = GRAVITY_START;
  double pipe_speed = PIPE_SPEED_START;
  long long score1 = 0;
  long long score2 = 0;
  std::vector<PipePair> pipes;
  int pipe_gap = PIPE_GAP_START;
  double distance_since_last_pipe = PIPE_DISTANCE;
  ShapeId bird1 = 0;
  ShapeId bird2 = 0;
  double bird1_vel = 0;
  double bird2_vel = 0;
  ShapeId score_text = 0;
  bool game_over_shown = false;
  ShapeId start_text = 0;

  // The duel, when this controller plays one: its session, and this peer's own press since
  // the last tick. Null in the local game, which never reads the rest.
  DuelSession* duel = nullptr;
  bool duel_flap = false;
  bool duel_void_shown = false;
  // The pipes' boxes handed to the session each tick, kept so that their room is reused.
  std::vector<std::pair<Box, Box>> duel_pipe_boxes;

 private:
  void arm_tick();
};

}  // namespace quillop
