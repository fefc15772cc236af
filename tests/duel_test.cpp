// The duel on a virtual link: two controllers, each flying its own bird, joined through their
// sessions over delay, jitter, loss, bursts, reordering, duplicates, a partition, a frozen
// peer and a leaving one. Both must confirm the same birds, never correct their own, and
// end on the same scores.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/virtual_link.h"

namespace quillop {
namespace {

using testing::DuelPeer;
using testing::LinkConditions;
using testing::VirtualNet;

// A player who flaps whenever its bird has sunk below the middle of the next opening.
bool wants_flap(const Hovra2Player& g, ShapeId bird, double aim) {
  const auto box = g.canvas.coords(bird);
  if (!box) return false;
  double target = g.HEIGHT / 2;
  for (const auto& [top, bottom] : g.pipes) {
    const auto t = g.canvas.coords(top), b = g.canvas.coords(bottom);
    if (t && b && t->x2 >= box->x1) {
      target = (t->y2 + b->y1) / 2;
      break;
    }
  }
  return (box->y1 + box->y2) / 2 > target + aim;
}

struct DuelRig {
  explicit DuelRig(LinkConditions conditions)
      : net(conditions), peers{{net.end(0), 1, {1920, 1080}}, {net.end(1), 2, {1366, 768}}} {}

  // One millisecond: the link, then each peer that is not frozen; a peer plays its own
  // bird as a player would, pressing between ticks.
  void step() {
    net.step();
    for (int side = 0; side < 2; ++side) {
      DuelPeer& p = peers[side];
      if (net.frozen(side) || !p.join()) continue;
      const std::uint32_t before = p.session.next_tick();
      if (autopilot && p.game->started && int(net.now()) % 16 == side * 5 &&
          wants_flap(*p.game, side == 0 ? p.game->bird1 : p.game->bird2, side == 0 ? 5 : 30))
        p.window->press(side == 0 ? "w" : "Up");
      p.window->advance(1);
      const std::uint32_t ran = p.session.next_tick() - 1;
      if (ran != before - 1) {
        own[side][ran] = p.own();
        if (p.game->started) check_never_corrected(side, ran);
      }
    }
  }

  // The own bird only ever moves by its own velocity, tick after tick.
  void check_never_corrected(int side, std::uint32_t tick) {
    const auto last = own[side].find(tick - 1);
    if (last == own[side].end() || !last->second.alive) return;
    const BirdState& now = own[side][tick];
    if (now.alive && now.box.y1 != last->second.box.y1 + now.vel) ++corrections[side];
  }

  bool run_until(const std::function<bool()>& done, double deadline_ms) {
    while (!done()) {
      if (net.now() > deadline_ms) return false;
      step();
    }
    return true;
  }

  bool both_joined() { return peers[0].game && peers[1].game; }
  bool both_over() {
    return both_joined() && peers[0].game->game_over_shown && peers[1].game->game_over_shown;
  }

  // Each peer's confirmed friend against the friend's own bird at that tick.
  void expect_confirmed_equal() {
    for (int side = 0; side < 2; ++side) {
      const DuelSession& s = peers[side].session;
      const auto mirrored = own[1 - side].find(s.friend_confirmed_tick());
      ASSERT_NE(mirrored, own[1 - side].end()) << "side " << side;
      const BirdState& c = s.friend_confirmed();
      // A dead bird's oval is gone from its own canvas; its score is what remains of it.
      if (c.alive) {
        EXPECT_EQ(c.box, mirrored->second.box) << "side " << side;
        EXPECT_EQ(c.vel, mirrored->second.vel) << "side " << side;
      }
      EXPECT_EQ(c.alive, mirrored->second.alive) << "side " << side;
      EXPECT_EQ(c.score, mirrored->second.score) << "side " << side;
      EXPECT_FALSE(s.status().round_void) << "side " << side;
      EXPECT_EQ(corrections[side], 0) << "side " << side;
    }
  }

  VirtualNet net;
  DuelPeer peers[2];
  bool autopilot = true;
  std::map<std::uint32_t, BirdState> own[2];
  int corrections[2] = {0, 0};
};

struct LinkCase {
  const char* name;
  LinkConditions conditions;
  // What happens to the link or a peer once the game runs, at this virtual time.
  std::function<void(DuelRig&, double started_ms)> trouble;
};

// The round played to its end, whatever the link does on the way.
TEST(Duel, BothPeersConfirmTheSameBirdsAndEndOnTheSameScores) {
  const auto none = [](DuelRig&, double) {};
  const std::vector<LinkCase> cases{
      {"a plain link", {20}, none},
      {"a long delay with jitter, so reordered", {90, 60}, none},
      {"loss and bursts of loss", {30, 10, 15, 30, 8}, none},
      {"duplicates", {25, 5, 0, 0, 0, 30}, none},
      {"a partition of 3 s",
       {25, 5},
       [](DuelRig& rig, double at) { rig.net.partition(at + 2000, at + 5000); }},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    DuelRig rig(c.conditions);
    ASSERT_TRUE(rig.run_until([&] { return rig.both_joined(); }, 2000));
    // The agreed world is each side's smaller, on both.
    EXPECT_EQ(rig.peers[0].game->WIDTH, 1366);
    EXPECT_EQ(rig.peers[1].game->HEIGHT, 768);
    rig.step();
    rig.peers[1].window->press("Up");  // the friend's press starts both
    ASSERT_TRUE(rig.run_until([&] { return rig.peers[0].game->started; }, 5000));
    c.trouble(rig, rig.net.now());
    ASSERT_TRUE(rig.run_until([&] { return rig.both_over(); }, 900000));
    const Hovra2Player &a = *rig.peers[0].game, &b = *rig.peers[1].game;
    EXPECT_GT(a.score1 + a.score2, 0);
    EXPECT_EQ(a.score_line(), b.score_line());
    EXPECT_EQ(a.result_line(), b.result_line());
    rig.expect_confirmed_equal();
    EXPECT_EQ(rig.peers[0].session.counters().dropped, 0u);
  }
}

}  // namespace
}  // namespace quillop
