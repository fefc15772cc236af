#pragma once

#include <cstdint>
#include <random>

#include "bench/autopilot.h"
#include "support/virtual_platform.h"

namespace quillop::bench {

// The game on the headless platform (testing::Rig, virtual clock), flown by the autopilot,
// with what a long run needs around it: openings drawn at random as the real game draws
// them, a fresh game ("space" then "w") whenever both birds are dead, and the death jingles'
// threads run and silenced so that nothing piles up in the rig.
class HeadlessGame {
 public:
  explicit HeadlessGame(int width = 1920, int height = 1080, std::uint64_t seed = 1);

  Hovra2Player& game() { return *rig.game; }
  Canvas& canvas() { return rig.canvas(); }

  // Everything that happens between two ticks: a fresh game if both birds are dead, the
  // opening for a pair about to be spawned, the autopilot's keys. Afterwards the next tick
  // is a Running tick.
  void between_ticks();
  // One tick the way the event loop fires it: the virtual clock moves on 16 ms.
  void tick();
  // For timing the tick alone: cancels the pending tick timer and moves the clock on 16 ms
  // (firing any other timer due, such as a flash's end), so that the caller can then call
  // game().game_loop() itself.
  void ready_direct_tick();

  // Counts since construction.
  std::uint64_t games = 0;          // games started
  std::uint64_t running_ticks = 0;  // ticks between_ticks() prepared
  std::uint64_t deaths = 0;
  // The shortest and longest game ended so far, in Running ticks.
  std::uint64_t shortest_game = 0, longest_game = 0, games_ended = 0;
  std::uint64_t games_under_540 = 0;

  testing::Rig rig;
  Autopilot pilot;

 private:
  void fresh_game();
  std::mt19937_64 rng_;
  std::uint64_t game_ticks_ = 0;
  int alive_before_ = 0;
};

// The process's resident and peak resident memory, in KiB, from /proc/self/status.
long resident_kib();
long peak_resident_kib();

}  // namespace quillop::bench
