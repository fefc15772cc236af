// The link a duel talks over, as the game sees it: two channels to the one friend, bytes in
// and bytes out, and the clock the duel's ticks are timed by. The page binds it to two
// RTCDataChannels (one reliable and ordered, one unordered without retransmission) and
// performance.now(); the tests to a virtual link on a virtual clock.
//
// Supported: one friend, whole messages (a channel never splits or joins them). Not
// supported: finding the friend (the page's signalling does that before the link exists).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace quillop {

enum class DuelChannel {
  reliable,    // ordered, every message arrives once: start, restart, leave, the seed
  unreliable,  // unordered, no retransmission: the presses, tick by tick
};

class DuelLink {
 public:
  virtual ~DuelLink() = default;
  // Sends one message; on the unreliable channel it may be lost, doubled or reordered.
  virtual void send(DuelChannel channel, std::span<const std::uint8_t> message) = 0;
  // Every message that arrives, on the event-loop thread, one at a time.
  virtual void on_receive(
      std::function<void(DuelChannel, std::span<const std::uint8_t>)> handler) = 0;
  // Milliseconds on a clock that only goes forward; its zero is the link's own.
  virtual double now_ms() const = 0;
};

}  // namespace quillop
