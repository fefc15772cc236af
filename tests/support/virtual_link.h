// Two duel peers joined by a virtual link on a virtual clock: delay, jitter, loss in bursts,
// duplicates and reordering on the unreliable channel, a reliable ordered channel that holds
// its messages through a partition, and peers that can freeze (their clock and timers stop)
// or leave. Header-only, so that the page's unit tests under Node build it as they are.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "duel/duel_session.h"
#include "platform/api/duel_link.h"
#include "platform/random/seeded_random.h"
#include "support/virtual_platform.h"

namespace quillop::testing {

struct LinkConditions {
  double delay_ms = 20;       // one way
  double jitter_ms = 0;       // added to the delay, spread evenly from 0 up to this
  int loss_percent = 0;       // unreliable messages lost one by one
  int burst_percent = 0;      // chance that a loss starts a burst
  int burst_length = 0;       // messages lost in a burst
  int duplicate_percent = 0;  // unreliable messages that arrive twice
};

class VirtualNet {
 public:
  explicit VirtualNet(LinkConditions conditions, std::uint32_t seed = 7)
      : conditions_(conditions), random_(std::vector<std::uint32_t>{seed}) {
    for (int side = 0; side < 2; ++side) ends_[side] = std::make_unique<End>(*this, side);
  }

  DuelLink& end(int side) { return *ends_[side]; }
  double now() const { return now_; }
  double clock(int side) const { return clocks_[side]; }
  // No unreliable message gets across from `from` to `until`; reliable ones wait.
  void partition(double from, double until) { partitions_.push_back({from, until}); }
  void freeze(int side, bool frozen) { frozen_[side] = frozen; }
  bool frozen(int side) const { return frozen_[side]; }
  std::uint64_t bytes_sent(int side) const { return bytes_[side]; }

  // Moves time on by one millisecond and delivers what falls due to peers not frozen.
  void step() {
    now_ += 1;
    for (int side = 0; side < 2; ++side)
      if (!frozen_[side]) clocks_[side] += 1;
    std::vector<Message> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
      if (it->at <= now_ && !frozen_[it->to] && !cut(now_, it->channel)) {
        due.push_back(std::move(*it));
        it = queue_.erase(it);
      } else {
        ++it;
      }
    }
    for (const Message& m : due)
      if (ends_[m.to]->handler) ends_[m.to]->handler(m.channel, m.bytes);
  }

 private:
  struct Message {
    int to;
    DuelChannel channel;
    std::vector<std::uint8_t> bytes;
    double at;
  };
  struct End final : DuelLink {
    End(VirtualNet& net, int side) : net(net), side(side) {}
    void send(DuelChannel channel, std::span<const std::uint8_t> message) override {
      net.post(side, channel, message);
    }
    void on_receive(std::function<void(DuelChannel, std::span<const std::uint8_t>)> h) override {
      handler = std::move(h);
    }
    double now_ms() const override { return net.clocks_[side]; }
    VirtualNet& net;
    int side;
    std::function<void(DuelChannel, std::span<const std::uint8_t>)> handler;
  };

  bool cut(double at, DuelChannel channel) const {
    for (const auto& [from, until] : partitions_)
      if (at >= from && at < until) return channel == DuelChannel::reliable;
    return false;
  }
  bool lost_now(double at) const {
    for (const auto& [from, until] : partitions_)
      if (at >= from && at < until) return true;
    return false;
  }
  bool chance(int percent) { return random_.uniform_int(0, 99) < percent; }

  void post(int from, DuelChannel channel, std::span<const std::uint8_t> message) {
    bytes_[from] += message.size();
    const int to = 1 - from;
    std::vector<std::uint8_t> bytes(message.begin(), message.end());
    if (channel == DuelChannel::reliable) {
      // In order: never before the last reliable message to the same peer.
      const double at = std::max(now_ + conditions_.delay_ms, last_reliable_[to]);
      last_reliable_[to] = at;
      queue_.push_back({to, channel, std::move(bytes), at});
      return;
    }
    if (lost_now(now_)) return;
    if (burst_left_ > 0) {
      --burst_left_;
      return;
    }
    if (chance(conditions_.loss_percent)) {
      if (chance(conditions_.burst_percent)) burst_left_ = conditions_.burst_length;
      return;
    }
    const int copies = chance(conditions_.duplicate_percent) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      const double jitter =
          conditions_.jitter_ms > 0 ? random_.uniform_int(0, int(conditions_.jitter_ms)) : 0;
      queue_.push_back({to, channel, bytes, now_ + conditions_.delay_ms + jitter});
    }
  }

  LinkConditions conditions_;
  SeededRandom random_;
  std::unique_ptr<End> ends_[2];
  std::deque<Message> queue_;
  std::vector<std::pair<double, double>> partitions_;
  double now_ = 0, clocks_[2] = {0, 0}, last_reliable_[2] = {0, 0};
  bool frozen_[2] = {false, false};
  int burst_left_ = 0;
  std::uint64_t bytes_[2] = {0, 0};
};

// One peer of a duel: its session on the link, and once the join is done, its controller
// made for the agreed world on a virtual window that keeps the link's clock.
struct DuelPeer {
  DuelPeer(DuelLink& link, int player, DuelWorld world)
      : session(link, DuelSetup{player, world, secret_for(player)}) {}

  static Digest secret_for(int player) {
    Digest d{};
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::uint8_t(player * 31 + i * 7);
    return d;
  }

  // Makes the controller once the session is ready; true when it has one.
  bool join() {
    if (game || !session.ready()) return bool(game);
    const DuelWorld w = *session.world();
    window = std::make_unique<VirtualWindow>(w.width, w.height);
    const auto words = *session.seed_words();
    field = std::make_unique<SeededRandom>(words);
    game = std::make_unique<Hovra2Player>(*window, Devices{tones, threads, *field});
    game->join_duel(session);
    return true;
  }

  // The own bird's state now, read as the controller holds it.
  BirdState own() const {
    const bool one = session.player() == 1;
    BirdState b;
    b.box = game->canvas.coords(one ? game->bird1 : game->bird2).value_or(Box{});
    b.vel = one ? game->bird1_vel : game->bird2_vel;
    b.alive = one ? game->p1_alive : game->p2_alive;
    b.score = one ? game->score1 : game->score2;
    return b;
  }

  DuelSession session;
  std::unique_ptr<VirtualWindow> window;
  std::unique_ptr<SeededRandom> field;
  RecordingTones tones;
  HeldThreads threads;
  std::unique_ptr<Hovra2Player> game;
};

}  // namespace quillop::testing
