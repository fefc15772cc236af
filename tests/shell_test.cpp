/*
 * Drives the game through the virtual platform's Rig: key presses go in through rig.window.press,
 * time through advance, ticks and hover_ticks, and the tests then read the canvas and the game's
 * own fields. phase_of folds the game's flags into four phases, which most tests check after each
 * step. Together the tests walk the intro, the waiting game, running, game over, restarting with
 * space, the jump keys and how speed and gravity grow per tick.
 */
#include <gtest/gtest.h>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;
using P = Hovra2Player;

enum class Phase { intro, waiting, running, game_over };

// The order of checks matters: intro outranks everything, an unstarted game is waiting, and a
// started one counts as over only once both birds are dead.
Phase phase_of(const P& g) {
  if (g.intro) return Phase::intro;
  if (!g.started) return Phase::waiting;
  return (g.p1_alive || g.p2_alive) ? Phase::running : Phase::game_over;
}

// Dereferences the optional coordinates, so it must only be given a shape still on the canvas.
Box box_of(Rig& rig, ShapeId id) {
  return *rig.canvas().coords(id);
}

TEST(Shell, ConstructionGoesFullScreenAndStandsStill) {
  Rig rig(1280, 720);
  EXPECT_TRUE(rig.window.fullscreen());
  EXPECT_EQ(rig.window.shown(), &rig.canvas());
  EXPECT_EQ(rig.canvas().width(), 1280);
  EXPECT_EQ(rig.canvas().height(), 720);
  EXPECT_EQ(rig.canvas().background(), palette::skyblue);
  EXPECT_EQ(phase_of(*rig.game), Phase::intro);
  EXPECT_FALSE(rig.game->loop_id.has_value());
  // With no timer pending at the intro, 5000 ms must add no shapes at all.
  const auto before = rig.canvas().shapes().size();
  rig.window.advance(5000);
  EXPECT_EQ(rig.window.pending_timers(), 0u);
  EXPECT_EQ(rig.canvas().shapes().size(), before);
}

TEST(Shell, AnyKeyAtTheIntroSetsUpAWaitingGameEvenSpaceAndEscape) {
  for (const char* key : {"a", "space", "Escape", "w", "Up", "Shift_L"}) {
    SCOPED_TRACE(key);
    Rig rig;
    rig.window.press(key);
    EXPECT_EQ(phase_of(*rig.game), Phase::waiting);
    EXPECT_TRUE(rig.window.fullscreen());  // Escape at the intro is just any key
    // The one pending timer is the tick loop that setting up the game arms.
    EXPECT_EQ(rig.window.pending_timers(), 1u);
    EXPECT_TRUE(rig.canvas().coords(rig.game->bird1).has_value());
  }
}

TEST(Shell, WaitingTicksChangeNothingUntilAPlayerStarts) {
  Rig rig;
  rig.window.press("x");
  const auto shapes = rig.canvas().shapes().size();
  const Box b1 = box_of(rig, rig.game->bird1);
  for (const char* key : {"a", "Down", "Escape", "Return"}) rig.window.press(key);
  rig.ticks(50);
  EXPECT_EQ(phase_of(*rig.game), Phase::waiting);
  EXPECT_EQ(rig.canvas().shapes().size(), shapes);
  EXPECT_EQ(box_of(rig, rig.game->bird1), b1);
  EXPECT_DOUBLE_EQ(rig.game->pipe_speed, P::PIPE_SPEED_START);
  // Escape while waiting has left full-screen but, like the other keys, has not started the game.
  EXPECT_FALSE(rig.window.fullscreen());  // Escape leaves full-screen, and only that
}

TEST(Shell, WOrUpStartsWithoutAJumpAndRemovesThePrompt) {
  for (const char* key : {"w", "W", "Up"}) {
    SCOPED_TRACE(key);
    Rig rig;
    rig.window.press("a");
    const ShapeId prompt = rig.game->start_text;
    rig.window.press(key);
    EXPECT_EQ(phase_of(*rig.game), Phase::running);
    EXPECT_FALSE(rig.canvas().coords(prompt).has_value());
    EXPECT_EQ(rig.game->bird1_vel, 0);
    EXPECT_EQ(rig.game->bird2_vel, 0);
  }
}

TEST(Shell, HeldWStartsThenItsRepeatsJump) {
  Rig rig;
  rig.window.press("a");
  rig.window.press("w");  // the first press of the hold starts the game
  EXPECT_EQ(rig.game->bird1_vel, 0);
  rig.window.press("w");  // auto-repeat
  EXPECT_EQ(rig.game->bird1_vel, P::FLAP_STRENGTH);
  EXPECT_EQ(rig.game->bird2_vel, 0);
}

TEST(Shell, JumpKeysReplaceVelocityOnlyForALivingBird) {
  struct Case {
    const char* key;
    bool p1_alive, p2_alive;
    double want1, want2;
  };
  // Both velocities start at 5, so a wanted 5 means the press left that bird alone: a dead bird,
  // KP_Up and an unbound key.
  const Case cases[] = {
      {"w", true, true, P::FLAP_STRENGTH, 5},
      {"W", true, true, P::FLAP_STRENGTH, 5},
      {"Up", true, true, 5, P::FLAP_STRENGTH},
      {"Up", true, false, 5, 5},
      {"w", false, true, 5, 5},
      {"KP_Up", true, true, 5, 5},
      {"a", true, true, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Rig rig;
    rig.start();
    rig.game->p1_alive = c.p1_alive;
    rig.game->p2_alive = c.p2_alive;
    rig.game->bird1_vel = rig.game->bird2_vel = 5;  // falling fast: a jump replaces this
    rig.window.press(c.key);
    EXPECT_EQ(rig.game->bird1_vel, c.want1);
    EXPECT_EQ(rig.game->bird2_vel, c.want2);
  }
}

TEST(Shell, SpaceSetsUpAFreshWaitingGameFromAnyPhase) {
  Rig rig;
  rig.start();
  rig.ticks(100);
  rig.window.press("space");
  EXPECT_EQ(phase_of(*rig.game), Phase::waiting);
  EXPECT_EQ(rig.game->gravity, P::GRAVITY_START);
  EXPECT_EQ(rig.game->pipe_speed, P::PIPE_SPEED_START);
  EXPECT_TRUE(rig.game->pipes.empty());
  EXPECT_EQ(rig.game->score1 + rig.game->score2, 0);

  rig.window.press("w");
  rig.game->p1_alive = rig.game->p2_alive = false;  // both dead: game over
  rig.ticks(3);
  EXPECT_EQ(phase_of(*rig.game), Phase::game_over);
  rig.window.press("space");
  EXPECT_EQ(phase_of(*rig.game), Phase::waiting);
  // After a restart only the setup's shapes remain; a leftover pipe or game-over text would raise
  // this count above four.
  EXPECT_EQ(rig.canvas().shapes().size(), 4u);  // two birds, score line, prompt
}

TEST(Shell, OneTickChainHoweverOftenSpaceIsPressed) {
  Rig rig;
  rig.start();
  for (int i = 0; i < 50; ++i) {
    rig.window.press("space");
    rig.window.press("w");
    // Advancing 0 to 16 ms lands each restart at a different point within the tick timer's period.
    rig.window.advance(i % 17);  // mid-tick, at all sorts of phases of the timer
  }
  // However many restarts, exactly one timer with the tick's delay may remain pending.
  EXPECT_EQ(rig.window.pending_timers_of(P::TICK_MS), 1u);
  // Birds of the fresh game fall once per tick, like the first game's.
  const double y = box_of(rig, rig.game->bird1).y1;
  const double speed = rig.game->pipe_speed;
  rig.window.advance(160);
  // The expected ten speed increases in 160 ms assume one tick chain; two chains would double
  // them.
  EXPECT_NEAR(rig.game->pipe_speed - speed, 10 * P::SPEED_INCREASE, 1e-9);
  EXPECT_GT(box_of(rig, rig.game->bird1).y1, y);
}

TEST(Shell, SpeedGrowsByAFixedStepEveryRunningTick) {
  for (int n : {1, 10, 250}) {
    SCOPED_TRACE(n);
    Rig rig;
    rig.start();
    rig.hover_ticks(n);
    // The expectations take a start of 2 and 0.4 and steps of 0.002 and 0.0002 per tick: for n =
    // 250, speed 2.5 and gravity 0.45.
    EXPECT_NEAR(rig.game->pipe_speed, 2 + 0.002 * n, 1e-9);
    EXPECT_NEAR(rig.game->gravity, 0.4 + 0.0002 * n, 1e-9);
  }
}

}  // namespace
}  // namespace quillop
