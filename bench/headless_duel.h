// A duel on the headless platform for benchmarks: two controllers, each flying its own bird
// by the autopilot, joined by an in-memory link on one virtual clock (each end the page's
// own QueuedDuelLink, every message delivered after a fixed delay), with a fresh game and a
// start asked whenever both birds are dead. What one peer (side 0) does for its ticks runs
// inside a probe the caller hands in: each run of its tick timer, and each message its
// session takes from the link, since taking the friend's presses is where its bird is
// simulated again. Passing messages between the ends runs outside it, as the page's does.
// Not supported: lossy links or a frozen peer (the tests cover those), windows of two sizes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "bench/autopilot.h"
#include "duel/queued_link.h"
#include "support/virtual_platform.h"

namespace quillop::bench {

class HeadlessDuel {
 public:
  // Runs `work` (a tick, or a message taken) and returns once it has.
  using Probe = std::function<void(const std::function<void()>& work)>;

  HeadlessDuel(int width, int height, double delay_ms, Probe probe);
  ~HeadlessDuel();

  // Moves the virtual clock on until side 0 has run one more Running tick, pressing the
  // autopilot's keys between ticks. The probe sees that tick, its stalled tries before it
  // and every message side 0 took since its last one.
  void run_tick();

  Hovra2Player& game(int side);
  DuelSession& session(int side);
  double now() const { return now_; }
  std::uint64_t running_ticks = 0;  // of side 0

 private:
  struct Peer;
  void step();
  void between_ticks(int side);
  void pass_messages();

  struct InFlight {
    int to;
    double at;
    QueuedDuelLink::Message message;
  };
  double now_ = 0, delay_ms_;
  std::deque<InFlight> in_flight_;
  Probe probe_;
  std::unique_ptr<Peer> peers_[2];
  Autopilot pilot_;
  bool ran_running_tick_ = false;
};

}  // namespace quillop::bench
