// One seed and one script of presses give one game on every build: the desktop's compilers,
// the Windows build under Wine and the page's WebAssembly under Node all run this file, and
// each must land on the hashes pinned here, after every tick of the script.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/random/seeded_random.h"
#include "support/virtual_platform.h"
#include "support/test_helpers.h"

namespace quillop {
namespace {

using testing::wants_flap;

using testing::HeldThreads;
using testing::RecordingTones;
using testing::VirtualWindow;

constexpr std::array<std::uint32_t, 4> kSeed{2026, 12, 17, 1};

TEST(SameGame, TheSeededDrawGivesTheSameNumbersOnEveryBuild) {
  SeededRandom random(kSeed);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(random.uniform_int(200, 880));
  draws.push_back(random.uniform_int(-2147483647 - 1, 2147483647));
  draws.push_back(random.uniform_int(0, 0));
  EXPECT_EQ(draws, (std::vector<int>{733, 234, 742, 645, 770, 229, 436, 651, -885237439, 0}));
}

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void add(T v) {
    bytes(&v, sizeof v);
  }
  void add(const Box& b) {
    for (double v : {b.x1, b.y1, b.x2, b.y2}) add(v);
  }
};

// Everything the game decides: the birds, the field, the speeds and the scores.
void add_state(Fnv& f, const Hovra2Player& g) {
  for (ShapeId id : {g.bird1, g.bird2}) f.add(g.canvas.coords(id).value_or(Box{}));
  f.add(g.bird1_vel);
  f.add(g.bird2_vel);
  f.add(g.gravity);
  f.add(g.pipe_speed);
  f.add(g.distance_since_last_pipe);
  f.add(g.pipe_gap);
  f.add(g.score1);
  f.add(g.score2);
  f.add(int(g.p1_alive) * 2 + int(g.p2_alive));
  for (const auto& [top, bottom] : g.pipes) {
    f.add(g.canvas.coords(top).value_or(Box{}));
    f.add(g.canvas.coords(bottom).value_or(Box{}));
  }
}

TEST(SameGame, OneSeedAndOneScriptGiveTheSameHashAfterEveryTick) {
  VirtualWindow window(1366, 768);
  RecordingTones tones;
  HeldThreads threads;
  SeededRandom random(kSeed);
  Hovra2Player game(window, Devices{tones, threads, random});
  window.press("w");
  window.press("w");  // leaves the title, then starts

  Fnv chain;
  std::vector<std::uint64_t> marks;
  int ticks = 0;
  while ((game.p1_alive || game.p2_alive) && ticks < 20000) {
    if (wants_flap(game, game.bird1, 10)) window.press("w");
    if (wants_flap(game, game.bird2, 25)) window.press("Up");
    window.advance(Hovra2Player::TICK_MS);
    ++ticks;
    Fnv tick;
    add_state(tick, game);
    chain.add(tick.h);
    if (ticks % 1000 == 0) marks.push_back(chain.h);
  }
  marks.push_back(chain.h);
  // The script runs long enough to meet many pipes and both deaths.
  EXPECT_FALSE(game.p1_alive || game.p2_alive);
  EXPECT_EQ(ticks, 14036);
  EXPECT_EQ(game.score_line(), "P1: 300     P2: 300");
  EXPECT_EQ(marks, (std::vector<std::uint64_t>{
                       3266252277494809068u, 3434835381324143734u, 15187360642081281478u,
                       14733084873968767167u, 12648187191020471367u, 11339960831853636033u,
                       11273963567825990261u, 11289292956777093339u, 1703561082462227443u,
                       13523178874745622704u, 2553975145384669332u, 247648149941261937u,
                       14206277271520834714u, 1438998159113685010u, 3377753453648429366u}));
}

}  // namespace
}  // namespace quillop
