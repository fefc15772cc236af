// The duel on a virtual link: two controllers, each flying its own bird, joined through their
// sessions over delay, jitter, loss, bursts, reordering, duplicates, a partition, a frozen
// peer and a leaving one. Both must confirm the same birds, never correct their own, and
// end on the same scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/virtual_link.h"
#include "support/test_helpers.h"

namespace quillop {
namespace {

using testing::wants_flap;

using testing::DuelPeer;
using testing::LinkConditions;
using testing::VirtualNet;

struct DuelRig {
  explicit DuelRig(LinkConditions conditions)
      : net(conditions), peers{{net.end(0), 1, {1920, 1080}}, {net.end(1), 2, {1366, 768}}} {}

  // One millisecond: the link, then each peer that is not frozen; a peer plays its own
  // bird as a player would, pressing between ticks.
  void step() {
    net.step();
    while (!events.empty() && events.front().first <= net.now()) {
      auto event = std::move(events.front().second);
      events.erase(events.begin());
      event();
    }
    for (int side = 0; side < 2; ++side) {
      DuelPeer& p = peers[side];
      if (net.frozen(side) || !p.join()) continue;
      const std::uint32_t before = p.session.next_tick();
      const std::optional<TimerId> armed = p.game->loop_id;
      if (autopilot && p.game->started && int(net.now()) % 16 == side * 5 &&
          wants_flap(*p.game, side == 0 ? p.game->bird1 : p.game->bird2, side == 0 ? 5 : 30)) {
        p.window->press(side == 0 ? "w" : "Up");
        presses[side].push_back({before, net.now()});
      }
      p.window->advance(1);
      if (p.game->loop_id != armed) ++wakeups[side];
      const std::uint32_t ran = p.session.next_tick() - 1;
      if (ran != before - 1) {
        ran_at[side][ran] = net.now();
        own[side][ran] = p.own();
        if (p.game->started) check_never_corrected(side, ran);
        check_friend(side);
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

  // The friend's death shows only once confirmed; its presses reach this screen at the tick
  // that confirms them.
  void check_friend(int side) {
    const DuelPeer& p = peers[side];
    const bool shown_alive = p.session.friend_player() == 1 ? p.game->p1_alive : p.game->p2_alive;
    if (!shown_alive && p.session.friend_confirmed().alive) ++premature_deaths[side];
    auto& pending = presses[1 - side];
    while (!pending.empty() && pending.front().first <= p.session.friend_confirmed_tick()) {
      press_to_screen_ms.push_back(net.now() - pending.front().second);
      pending.pop_front();
    }
  }

  void at(double ms, std::function<void()> event) { events.push_back({ms, std::move(event)}); }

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
      EXPECT_EQ(premature_deaths[side], 0) << "side " << side;
      // Two deaths, each flashed and sounded once on each screen.
      EXPECT_EQ(peers[side].threads.started(), 2u) << "side " << side;
    }
  }

  VirtualNet net;
  DuelPeer peers[2];
  bool autopilot = true;
  std::map<std::uint32_t, BirdState> own[2];
  std::map<std::uint32_t, double> ran_at[2];  // when each tick ran, on the virtual clock
  int wakeups[2] = {0, 0};                    // runs of the controller's tick timer
  int corrections[2] = {0, 0};
  int premature_deaths[2] = {0, 0};
  std::deque<std::pair<std::uint32_t, double>> presses[2];  // a flap's tick, and when pressed
  std::vector<double> press_to_screen_ms;
  std::vector<std::pair<double, std::function<void()>>> events;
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
      {"a peer frozen for 2 s",
       {25, 5},
       [](DuelRig& rig, double at) {
         rig.at(at + 2000, [&rig] { rig.net.freeze(1, true); });
         rig.at(at + 4000, [&rig] { rig.net.freeze(1, false); });
       }},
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

// A joined pair with the game started by the friend, ready for what a case does next.
void start(DuelRig& rig) {
  ASSERT_TRUE(rig.run_until([&] { return rig.both_joined(); }, 2000));
  rig.step();
  rig.peers[1].window->press("Up");
  ASSERT_TRUE(rig.run_until(
      [&] { return rig.peers[0].game->started && rig.peers[1].game->started; }, 5000));
}

DuelState state_of(DuelRig& rig, int side) {
  return rig.peers[side].session.status().state;
}

TEST(Duel, ASilentPeerIsUnstableAfterASecondAndLeftAfterFive) {
  DuelRig rig({30});
  start(rig);
  EXPECT_EQ(state_of(rig, 0), DuelState::connected);
  EXPECT_GT(rig.peers[0].session.status().round_trip_ms, 50);
  EXPECT_LT(rig.peers[0].session.status().round_trip_ms, 100);
  const double frozen_at = rig.net.now();
  rig.net.freeze(1, true);
  ASSERT_TRUE(rig.run_until([&] { return state_of(rig, 0) != DuelState::connected; }, 20000));
  EXPECT_EQ(state_of(rig, 0), DuelState::unstable);
  EXPECT_GE(rig.net.now() - frozen_at, 1000);
  EXPECT_LT(rig.net.now() - frozen_at, 1000 + 16 + 30);
  ASSERT_TRUE(rig.run_until([&] { return state_of(rig, 0) == DuelState::left; }, 20000));
  EXPECT_GE(rig.net.now() - frozen_at, 5000);
  EXPECT_LT(rig.net.now() - frozen_at, 5000 + 16 + 30);
}

TEST(Duel, APeerThatLeavesIsLeftAtOnceOnTheOtherScreen) {
  DuelRig rig({30});
  start(rig);
  const double left_at = rig.net.now();
  rig.peers[1].session.leave();
  EXPECT_EQ(state_of(rig, 1), DuelState::left);
  ASSERT_TRUE(rig.run_until([&] { return state_of(rig, 0) == DuelState::left; }, 5000));
  EXPECT_LE(rig.net.now() - left_at, 31);
  // Its ticks stop: nothing more is asked of a friend who has gone.
  const std::uint32_t tick = rig.peers[0].session.next_tick();
  rig.run_until([] { return false; }, rig.net.now() + 500);
  EXPECT_EQ(rig.peers[0].session.next_tick(), tick);
}

// A duel that cannot go on rests: its controller wakes no more often than a tick, and a
// session that has left sends nothing after its leave.
TEST(Duel, ALeftOrVoidSessionWaitsAtRestInsteadOfRetrying) {
  const auto rests = [](DuelRig& rig, int side) {
    const int from = rig.wakeups[side];
    rig.run_until([] { return false; }, rig.net.now() + 1000);
    return rig.wakeups[side] - from;
  };
  const int kMost = 1000 / kDuelTickMs + 1;
  {
    SCOPED_TRACE("the friend leaves");
    DuelRig rig({30});
    start(rig);
    rig.peers[1].session.leave();
    ASSERT_TRUE(rig.run_until([&] { return state_of(rig, 0) == DuelState::left; }, 5000));
    const std::uint64_t sent = rig.net.bytes_sent(1);
    EXPECT_LE(rests(rig, 0), kMost);
    EXPECT_LE(rests(rig, 1), kMost);
    EXPECT_EQ(rig.net.bytes_sent(1), sent);
  }
  {
    SCOPED_TRACE("the round is void, then the friend goes silent");
    DuelRig rig({30});
    start(rig);
    const DuelSession& s = rig.peers[0].session;
    rig.net.end(1).send(DuelChannel::reliable,
                        encode_packet(CommandPacket{PacketType::voided, s.next_tick(), 0}));
    ASSERT_TRUE(rig.run_until([&] { return rig.peers[0].game->duel_void_shown; }, 5000));
    rig.net.freeze(1, true);
    ASSERT_TRUE(rig.run_until([&] { return !s.may_run(); }, 5000));
    EXPECT_LE(rests(rig, 0), kMost);
  }
}

// A peer that got ahead (here its friend stood still for six ticks) stretches its ticks a
// little, never stalls, until both run each tick at about the same moment.
TEST(Duel, APeerAheadSlowsDownUntilBothRunATickTogether) {
  DuelRig rig({30});
  start(rig);
  rig.net.freeze(0, true);
  rig.run_until([] { return false; }, rig.net.now() + 6 * kDuelTickMs);
  rig.net.freeze(0, false);
  const std::uint32_t from = rig.peers[0].session.next_tick() + 1;
  ASSERT_TRUE(rig.run_until([&] { return rig.peers[0].session.next_tick() > from + 120; }, 10000));
  const auto gap = [&](std::uint32_t tick) {
    return rig.ran_at[0].at(tick) - rig.ran_at[1].at(tick);
  };
  EXPECT_GE(gap(from), 5 * kDuelTickMs);  // the friend ran its tick that much sooner
  // Within a tick of each other some sixty ticks on, and from then on.
  for (std::uint32_t t = from + 60; t <= from + 120; ++t)
    EXPECT_LE(std::abs(gap(t)), kDuelTickMs) << t;
  // A little slower a tick, and never held back on the way.
  for (std::uint32_t t = from + 1; t <= from + 120; ++t) {
    const double step = rig.ran_at[1].at(t) - rig.ran_at[1].at(t - 1);
    EXPECT_GE(step, kDuelTickMs) << t;
    EXPECT_LE(step, kDuelTickMs + 4) << t;
  }
}

// Each peer's tick of an event, seen from the outside as the tick that ran when it showed.
struct Seen {
  std::optional<std::uint32_t> tick[2];
};

TEST(Duel, EitherPlayerStartsAndSetsUpAFreshGameAtTheSameTickOnBoth) {
  DuelRig rig({70, 30});
  rig.autopilot = false;
  ASSERT_TRUE(rig.run_until([&] { return rig.both_joined(); }, 2000));
  rig.step();
  rig.peers[0].window->press("w");
  rig.peers[1].window->press("Up");  // both at once: one start
  Seen started;
  ASSERT_TRUE(rig.run_until(
      [&] {
        for (int side = 0; side < 2; ++side)
          if (!started.tick[side] && rig.peers[side].game->started)
            started.tick[side] = rig.peers[side].session.next_tick() - 1;
        return started.tick[0] && started.tick[1];
      },
      5000));
  EXPECT_EQ(*started.tick[0], *started.tick[1]);
  // A start is no flap: both birds have only fallen since.
  rig.run_until([] { return false; }, rig.net.now() + 300);
  for (int side = 0; side < 2; ++side) EXPECT_GT(rig.peers[side].own().vel, 0);

  // The friend asks for a fresh game, and this peer too a moment later: one fresh game.
  rig.peers[1].window->press("space");
  rig.step();
  rig.step();
  rig.peers[0].window->press("space");
  Seen fresh;
  ASSERT_TRUE(rig.run_until(
      [&] {
        for (int side = 0; side < 2; ++side)
          if (!fresh.tick[side] && rig.peers[side].session.round() == 1)
            fresh.tick[side] = rig.peers[side].session.next_tick() - 1;
        return fresh.tick[0] && fresh.tick[1];
      },
      5000));
  EXPECT_EQ(*fresh.tick[0], *fresh.tick[1]);
  rig.run_until([] { return false; }, rig.net.now() + 1000);
  for (int side = 0; side < 2; ++side) {
    const Hovra2Player& g = *rig.peers[side].game;
    EXPECT_EQ(rig.peers[side].session.round(), 1);
    EXPECT_FALSE(g.started);
    EXPECT_TRUE(g.pipes.empty());
    EXPECT_EQ(rig.peers[side].own().box.y1, g.HEIGHT / 2 - 25);
  }
}

TEST(Duel, PacketsOutsideTheRulesAreDroppedAndCountedAndChangeNothing) {
  DuelRig rig({20});
  start(rig);
  DuelLink& forger = rig.net.end(1);
  const std::uint32_t tick = rig.peers[0].session.next_tick();
  const std::vector<std::vector<std::uint8_t>> forged{
      {},
      {1, 16, 28},
      encode_packet(TickPacket{tick + 1000, 0xFFFFFFFF}),     // far beyond the window
      encode_packet(TickPacket{tick, 0, tick + 500}),         // hears of ticks never sent
      encode_packet(CommandPacket{PacketType::start, 9, 0}),  // on the wrong channel
  };
  for (const auto& bytes : forged) forger.send(DuelChannel::unreliable, bytes);
  rig.run_until([] { return false; }, rig.net.now() + 200);
  EXPECT_EQ(rig.peers[0].session.counters().dropped, forged.size());
  ASSERT_TRUE(rig.run_until([&] { return rig.both_over(); }, 900000));
  rig.expect_confirmed_equal();
}

// The figures of the link: bytes a second each way, and how long after the friend's press
// its bird moves on this screen, on a plain link of 40 ms one way.
TEST(Duel, FriendsPressReachesTheScreenWithinTheDelayAndTwoTicks) {
  constexpr double kDelay = 40;
  DuelRig rig({kDelay});
  start(rig);
  const double from = rig.net.now();
  const std::uint64_t sent0 = rig.net.bytes_sent(0), sent1 = rig.net.bytes_sent(1);
  ASSERT_TRUE(rig.run_until([&] { return rig.both_over(); }, 900000));
  const double seconds = (rig.net.now() - from) / 1000;
  ASSERT_FALSE(rig.press_to_screen_ms.empty());
  const double worst =
      *std::max_element(rig.press_to_screen_ms.begin(), rig.press_to_screen_ms.end());
  double sum = 0;
  for (double ms : rig.press_to_screen_ms) sum += ms;
  std::printf(
      "duel figures: %.0f and %.0f bytes/s each way; press to friend's screen %.1f ms "
      "mean, %.0f ms worst, over %zu presses; %llu ticks simulated again\n",
      (rig.net.bytes_sent(0) - sent0) / seconds, (rig.net.bytes_sent(1) - sent1) / seconds,
      sum / rig.press_to_screen_ms.size(), worst, rig.press_to_screen_ms.size(),
      static_cast<unsigned long long>(rig.peers[0].session.counters().resimulated_ticks));
  EXPECT_LE(worst, kDelay + 2 * kDuelTickMs);
  EXPECT_LE((rig.net.bytes_sent(0) - sent0) / seconds, 2048);
}

}  // namespace
}  // namespace quillop
