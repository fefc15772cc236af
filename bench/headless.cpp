#include "bench/headless.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace quillop::bench {

namespace {

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string want = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(want, 0) == 0) return std::stol(line.substr(want.size()));
  }
  return -1;
}

}  // namespace

long resident_kib() {
  return status_kib("VmRSS");
}
long peak_resident_kib() {
  return status_kib("VmHWM");
}

HeadlessGame::HeadlessGame(int width, int height, std::uint64_t seed)
    : rig(width, height), rng_(seed) {
  // Every tone fails at once, so a jingle thread ends at its first tone and records nothing.
  rig.tones.fail_from(0);
  rig.window.press("a");  // leave the title screen
  game().key_press(KeyEvent{"w"});
  games = 1;
}

void HeadlessGame::fresh_game() {
  ++games_ended;
  shortest_game = games_ended == 1 ? game_ticks_ : std::min(shortest_game, game_ticks_);
  longest_game = std::max(longest_game, game_ticks_);
  if (game_ticks_ < 540) ++games_under_540;
  game_ticks_ = 0;
  game().key_press(KeyEvent{"space"});
  game().key_press(KeyEvent{"w"});
  ++games;
}

void HeadlessGame::between_ticks() {
  Hovra2Player& g = game();
  const int alive = int(g.p1_alive) + int(g.p2_alive);
  if (alive < alive_before_) {
    deaths += alive_before_ - alive;
    rig.threads.run_all();  // the jingles: each ends at once on a silent tone generator
  }
  if (alive == 0) fresh_game();
  alive_before_ = int(g.p1_alive) + int(g.p2_alive);

  // The tick spawns a pair when its scroll reaches the pair distance; the rig's random
  // source hands out what was queued, so queue the opening's centre the real game would draw.
  if (g.distance_since_last_pipe + g.pipe_speed >= Hovra2Player::PIPE_DISTANCE) {
    const int margin = 200;
    const int lo = margin, hi = std::max(margin, g.HEIGHT - margin);
    rig.random.queue(std::uniform_int_distribution<int>(lo, hi)(rng_));
    rig.random.ranges_asked.clear();
  }
  pilot.steer(g);
  ++running_ticks;
  ++game_ticks_;
}

void HeadlessGame::tick() {
  rig.window.advance(Hovra2Player::TICK_MS);
}

void HeadlessGame::ready_direct_tick() {
  Hovra2Player& g = game();
  if (g.loop_id) rig.window.after_cancel(*g.loop_id);
  rig.window.advance(Hovra2Player::TICK_MS);
}

}  // namespace quillop::bench
