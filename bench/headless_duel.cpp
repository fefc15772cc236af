#include "bench/headless_duel.h"

#include <utility>

#include "platform/random/seeded_random.h"

namespace quillop::bench {

namespace {

// A virtual window that keeps the deadline of the timer armed last, so that the caller can
// tell when the controller's tick timer falls due and run that tick itself.
class TickWindow final : public Window {
 public:
  TickWindow(int width, int height) : inner(width, height) {}
  void set_fullscreen(bool on) override { inner.set_fullscreen(on); }
  int screen_width() const override { return inner.screen_width(); }
  int screen_height() const override { return inner.screen_height(); }
  void show(Canvas& canvas) override { inner.show(canvas); }
  void on_key_press(std::function<void(const KeyEvent&)> handler) override {
    inner.on_key_press(std::move(handler));
  }
  TimerId after(int ms, std::function<void()> fire) override {
    last_id = inner.after(ms, std::move(fire));
    last_due = inner.now() + ms;
    return last_id;
  }
  void after_cancel(TimerId id) override { inner.after_cancel(id); }

  // Whether the controller's tick timer falls due within the next millisecond.
  bool tick_due(const Hovra2Player& game) const {
    return game.loop_id && *game.loop_id == last_id && last_due <= inner.now() + 1;
  }

  testing::VirtualWindow inner;
  TimerId last_id{};
  double last_due = 0;
};

}  // namespace

struct HeadlessDuel::Peer {
  Peer(const double& now, int player, DuelWorld world)
      : link([&now] { return now; }), session(link, DuelSetup{player, world, secret(player)}) {
    tones.fail_from(0);  // a jingle's thread ends at its first tone
  }
  static Digest secret(int player) {
    Digest d{};
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::uint8_t(player * 31 + i * 7);
    return d;
  }
  QueuedDuelLink link;
  DuelSession session;
  std::unique_ptr<TickWindow> window;
  std::unique_ptr<SeededRandom> field;
  testing::RecordingTones tones;
  testing::HeldThreads threads;
  std::unique_ptr<Hovra2Player> game;
};

HeadlessDuel::HeadlessDuel(int width, int height, double delay_ms, Probe probe)
    : delay_ms_(delay_ms), probe_(std::move(probe)) {
  for (int side = 0; side < 2; ++side)
    peers_[side] = std::make_unique<Peer>(now_, side + 1, DuelWorld{width, height});
  while (!peers_[0]->game || !peers_[1]->game) step();
}

HeadlessDuel::~HeadlessDuel() = default;

Hovra2Player& HeadlessDuel::game(int side) {
  return *peers_[side]->game;
}
DuelSession& HeadlessDuel::session(int side) {
  return peers_[side]->session;
}

void HeadlessDuel::pass_messages() {
  for (int side = 0; side < 2; ++side)
    for (auto& m : peers_[side]->link.take_outgoing())
      in_flight_.push_back({1 - side, now_ + delay_ms_, std::move(m)});
  while (!in_flight_.empty() && in_flight_.front().at <= now_) {
    const InFlight m = std::move(in_flight_.front());
    in_flight_.pop_front();
    QueuedDuelLink& to = peers_[m.to]->link;
    if (m.to == 0)
      probe_([&] { to.deliver(m.message.channel, m.message.bytes); });
    else
      to.deliver(m.message.channel, m.message.bytes);
  }
}

void HeadlessDuel::step() {
  now_ += 1;
  pass_messages();
  for (int side = 0; side < 2; ++side) {
    Peer& p = *peers_[side];
    if (!p.game && p.session.ready()) {
      const DuelWorld w = *p.session.world();
      p.window = std::make_unique<TickWindow>(w.width, w.height);
      p.field = std::make_unique<SeededRandom>(*p.session.seed_words());
      p.game = std::make_unique<Hovra2Player>(*p.window, Devices{p.tones, p.threads, *p.field});
      p.game->join_duel(p.session);
    }
    if (!p.window) continue;
    if (!p.window->tick_due(*p.game)) {
      p.window->inner.advance(1);
      continue;
    }
    // The tick the way the timer would run it, run here so that only it is in the probe:
    // any other timer due (a flash's end) fires first, outside.
    Hovra2Player& g = *p.game;
    g.root.after_cancel(*g.loop_id);
    p.window->inner.advance(1);
    const std::uint32_t before = p.session.next_tick();
    const bool was_running = running(g);
    if (side == 0)
      probe_([&g] { g.game_loop(); });
    else
      g.game_loop();
    if (p.session.next_tick() == before) continue;  // stalled: tried again soon
    if (side == 0 && was_running) {
      ++running_ticks;
      ran_running_tick_ = true;
    }
    between_ticks(side);
  }
  pass_messages();
}

void HeadlessDuel::between_ticks(int side) {
  Peer& p = *peers_[side];
  Hovra2Player& g = *p.game;
  p.threads.run_all();     // the death jingles, silent
  g.canvas.take_damage();  // as the window's repaint would, between ticks
  if (side == 0 && g.game_over_shown) {
    p.window->inner.press("space");
  } else if (side == 0 && !g.started) {
    p.window->inner.press("w");
  } else if (running(g)) {
    const Autopilot::Decision d = pilot_.decide(g);
    if (side == 0 ? d.flap1 : d.flap2) p.window->inner.press(side == 0 ? "w" : "Up");
  }
}

void HeadlessDuel::run_tick() {
  ran_running_tick_ = false;
  while (!ran_running_tick_) step();
}

}  // namespace quillop::bench
