// The relay's whole behaviour without sockets: the peers, the rooms they meet in, what each
// message from a peer makes the relay send, and when rooms and silent peers run out of time.
// The server feeds it events with the time they happened; tests feed it a virtual clock.
//
// Holds: every open peer (by the server's id for its socket), its rate and room; the rooms,
// each with its token, its peers (two at most) and its end; the ids of expired rooms for
// kExpiredKept. Does not: read sockets, check origins (the server asks OriginPolicy and says
// whether the origin passed) or keep time itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "relay/rate_bucket.h"
#include "relay/relay_protocol.h"

namespace quillop::relay {

using PeerId = std::uint64_t;

// A message for the server to send. With `refusal` set it is that error, and the server
// closes the socket after it: the core has forgotten the peer already.
struct Delivery {
  PeerId to;
  std::string text;
  std::optional<Reason> refusal;

  bool operator==(const Delivery&) const = default;
};

struct RelayLimits {
  std::chrono::seconds room_ttl = kDefaultRoomTtl;
  std::size_t max_rooms = 10000;
  std::size_t max_expired = 100000;  // the oldest expired ids are forgotten first past it
};

class RelayCore {
 public:
  using Clock = std::chrono::steady_clock;
  using Out = std::vector<Delivery>;

  // Makes the iceServers array each `joined` carries, afresh for every join (each has its
  // own TURN credential); empty text, or no function, for none.
  using IceServers = std::function<std::string()>;

  explicit RelayCore(RelayLimits limits = {}, IceServers ice_servers = {})
      : limits_(limits), ice_servers_(std::move(ice_servers)) {}

  // A socket opened at `now`, from a page whose origin did or did not pass.
  void open(PeerId peer, bool origin_allowed, Clock::time_point now, Out& out);
  // A whole message from the peer; `text` false for a binary one. The server hands over at
  // most kMaxMessageBytes + 1 bytes of a longer one.
  void receive(PeerId peer, std::string_view message, bool text, Clock::time_point now, Out& out);
  // The peer's socket closed (a peer the core refused already is no longer known: no-op).
  void close(PeerId peer, Out& out);
  // Closes what ran out of time by `now`: rooms past their end, peers that never joined.
  void sweep(Clock::time_point now, Out& out);

  std::size_t peer_count() const { return peers_.size(); }
  std::size_t room_count() const { return rooms_.size(); }

 private:
  struct Peer {
    RateBucket rate;
    Clock::time_point opened;
    std::string room;  // empty until joined
  };
  struct Room {
    std::string token;
    Clock::time_point ends;
    std::vector<PeerId> peers;
  };

  void join(PeerId id, Peer& peer, std::string_view room, std::string_view token,
            Clock::time_point now, Out& out);
  void signal(PeerId id, const Peer& peer, std::string_view data, Out& out);
  void refuse(PeerId id, Reason reason, Out& out);
  void leave(PeerId id, Out& out);
  void expire(const std::string& room, Clock::time_point now, Out& out);
  void forget_expired(Clock::time_point now);

  RelayLimits limits_;
  IceServers ice_servers_;
  std::unordered_map<PeerId, Peer> peers_;
  std::unordered_map<std::string, Room> rooms_;
  std::unordered_set<std::string> expired_;
  std::deque<std::pair<Clock::time_point, std::string>> expired_order_;  // forget-at, id
};

}  // namespace quillop::relay
