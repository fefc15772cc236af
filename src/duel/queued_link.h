// The link as a page binds it: messages a session sends wait in a queue for the page to pass
// to its data channels, and the page hands in what its channels receive. Plain C++, so that
// the page's binding is a few calls across, with no callback into script.
//
// How a page plays a duel with it:
//  1. the room's opener is player 1, the one who joined player 2;
//  2. DuelSession(link, {player, the page's own world, 32 bytes of the browser's entropy});
//  3. each message of a data channel goes to deliver(), and after every call into the game
//     take_outgoing() gives what to send (reliable: the ordered channel; unreliable: the
//     unordered one with no retransmission);
//  4. once the session is ready(), a window of the agreed world(), Devices whose random is a
//     SeededRandom of seed_words(), a Hovra2Player on them, and join_duel(session);
//  5. status() for the panel (duel_state_name()); leave() when the page closes.
// Not supported: more than one friend per link.
#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "duel/duel_session.h"
#include "platform/api/duel_link.h"

namespace quillop {

class QueuedDuelLink final : public DuelLink {
 public:
  struct Message {
    DuelChannel channel;
    std::vector<std::uint8_t> bytes;
  };

  // `clock`: milliseconds that only go forward (the page's performance.now()).
  explicit QueuedDuelLink(std::function<double()> clock) : clock_(std::move(clock)) {}

  void send(DuelChannel channel, std::span<const std::uint8_t> message) override {
    outgoing_.push_back({channel, {message.begin(), message.end()}});
  }
  void on_receive(
      std::function<void(DuelChannel, std::span<const std::uint8_t>)> handler) override {
    handler_ = std::move(handler);
  }
  double now_ms() const override { return clock_(); }

  // A message one of the page's data channels received.
  void deliver(DuelChannel channel, std::span<const std::uint8_t> bytes) {
    if (handler_) handler_(channel, bytes);
  }
  // What the session sent since the last call, oldest first.
  std::vector<Message> take_outgoing() { return std::exchange(outgoing_, {}); }

 private:
  std::function<double()> clock_;
  std::function<void(DuelChannel, std::span<const std::uint8_t>)> handler_;
  std::vector<Message> outgoing_;
};

// The panel's word for each state: "waiting", "connecting", "connected", "unstable", "left".
inline const char* duel_state_name(DuelState state) {
  switch (state) {
    case DuelState::waiting: return "waiting";
    case DuelState::connecting: return "connecting";
    case DuelState::connected: return "connected";
    case DuelState::unstable: return "unstable";
    case DuelState::left: return "left";
  }
  return "left";
}

}  // namespace quillop
