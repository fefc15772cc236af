// Long random sequences of key presses and clock advances, checking after every event the
// invariants that must hold whatever the players do. A failure names its seed; set
// QUILLOP_PROPERTY_SEED to replay just that one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;

constexpr std::size_t kMaxShapes = 16;

class Invariants {
 public:
  explicit Invariants(Rig& rig) : rig_(rig) {}

  // Call after every event; `fresh` when the event may have set up a new game.
  void check(bool fresh) {
    const Hovra2Player& g = *rig_.game;
    if (g.intro) {
      ASSERT_EQ(rig_.window.pending_timers_of(Hovra2Player::TICK_MS), 0u);
      return;
    }
    ASSERT_EQ(rig_.window.pending_timers_of(Hovra2Player::TICK_MS), 1u) << "one tick chain";
    if (fresh && g.bird1 != bird1_) {
      bird1_ = g.bird1;
      score1_ = score2_ = 0;
      dead1_ = dead2_ = false;
    }
    ASSERT_GE(g.score1, score1_) << "scores never fall";
    ASSERT_GE(g.score2, score2_);
    score1_ = g.score1;
    score2_ = g.score2;
    if (g.p1_alive && g.p2_alive) {
      ASSERT_EQ(g.score1, g.score2);
    }

    const Canvas& c = rig_.canvas();
    dead1_ = dead1_ || !g.p1_alive;
    dead2_ = dead2_ || !g.p2_alive;
    ASSERT_EQ(c.coords(g.bird1).has_value(), !dead1_) << "a dead bird's oval is gone for good";
    ASSERT_EQ(c.coords(g.bird2).has_value(), !dead2_);
    ASSERT_EQ(g.p1_alive, !dead1_);
    ASSERT_EQ(g.p2_alive, !dead2_);

    double last_x = -1e18;
    for (const auto& [top, bottom] : g.pipes) {
      const auto t = c.coords(top), b = c.coords(bottom);
      ASSERT_TRUE(t && b) << "pipes holds live pairs";
      ASSERT_GT(t->x2, 0);
      ASSERT_EQ(t->x1, b->x1);
      ASSERT_GT(t->x1, last_x) << "oldest first";
      last_x = t->x1;
    }
    ASSERT_LE(c.shapes().size(), kMaxShapes);
  }

 private:
  Rig& rig_;
  ShapeId bird1_ = 0;
  long long score1_ = 0, score2_ = 0;
  bool dead1_ = false, dead2_ = false;
};

void run_sequence(unsigned seed, int events) {
  SCOPED_TRACE("QUILLOP_PROPERTY_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  Rig rig(std::uniform_int_distribution<int>(0, 1)(rng) ? 1920 : 1024,
          std::uniform_int_distribution<int>(0, 1)(rng) ? 1080 : 600);
  for (int i = 0; i < 4000; ++i)
    rig.random.queue(std::uniform_int_distribution<int>(200, rig.game->HEIGHT - 200)(rng));
  Invariants invariants(rig);

  const char* keys[] = {"w", "W", "Up", "Up", "w", "space", "Escape", "a", "Shift_L", "Return"};
  std::uniform_int_distribution<int> pick(0, 99);
  for (int i = 0; i < events; ++i) {
    const int roll = pick(rng);
    bool fresh = false;
    if (roll < 35) {
      const char* key = keys[std::uniform_int_distribution<int>(0, 9)(rng)];
      fresh = std::string(key) == "space" || rig.game->intro;
      // Space is rare in play; most presses are jumps.
      if (std::string(key) == "space" && pick(rng) < 80) key = "w";
      rig.window.press(key);
    } else if (roll < 85) {
      rig.window.advance(std::uniform_int_distribution<int>(0, 40)(rng));
    } else {
      // A perfect stretch of flying, so that pipes reach the birds and score.
      rig.hover_ticks(std::uniform_int_distribution<int>(1, 60)(rng));
    }
    invariants.check(fresh);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(Property, InvariantsHoldOverLongRandomPlay) {
  if (const char* replay = std::getenv("QUILLOP_PROPERTY_SEED")) {
    run_sequence(static_cast<unsigned>(std::strtoul(replay, nullptr, 10)), 20000);
    return;
  }
  for (unsigned seed = 1; seed <= 24; ++seed) {
    run_sequence(seed, 6000);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quillop
