// The relay's rules: refuse on the first fault and forget the peer; a join fixes or checks
// the room's token; a signal goes to the room's other peer unchanged.
#include "relay/relay_core.h"

#include <algorithm>

#include "relay/client_message.h"

namespace quillop::relay {

namespace {

// Compares in time independent of where the texts first differ.
bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Each byte pair is XORed into one accumulator, so the loop always runs the full length,
    // wherever the first difference lies.
    differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return differ == 0;
}

}  // namespace

void RelayCore::open(PeerId peer, bool origin_allowed, Clock::time_point now, Out& out) {
  // The peer is recorded before any refusal, so refuse finds it to forget. Its bucket starts full.
  peers_.insert_or_assign(peer, Peer{RateBucket(kMessagesPerSecond, kMessageBurst, now), now, {}});
  if (!origin_allowed) refuse(peer, Reason::kOrigin, out);
}

void RelayCore::receive(PeerId id, std::string_view message, bool text, Clock::time_point now,
                        Out& out) {
  // A peer unknown here was already refused, or never opened; its message is dropped without
  // reply.
  auto found = peers_.find(id);
  if (found == peers_.end()) return;
  Peer& peer = found->second;
  // Size is checked before rate, so an oversized message costs no token; a malformed one still
  // costs one.
  if (message.size() > kMaxMessageBytes) return refuse(id, Reason::kTooBig, out);
  if (!peer.rate.take(now)) return refuse(id, Reason::kTooFast, out);
  std::optional<ClientMessage> parsed;
  // A binary message is never parsed, so it is always refused as a bad message.
  if (text) parsed = parse_client_message(message);
  if (!parsed) return refuse(id, Reason::kBadMessage, out);
  bool joined = !peer.room.empty();
  if (parsed->kind == ClientMessage::Kind::kJoin) {
    if (joined) return refuse(id, Reason::kBadMessage, out);
    return join(id, peer, parsed->room, parsed->token, now, out);
  }
  if (!joined) return refuse(id, Reason::kBadMessage, out);
  signal(id, peer, parsed->data, out);
}

void RelayCore::join(PeerId id, Peer& peer, std::string_view room_id, std::string_view token,
                     Clock::time_point now, Out& out) {
  std::string key(room_id);
  // An id stays refused while it is kept in expired_, even though its Room is gone, so the room
  // cannot be made again with another token.
  if (expired_.count(key) != 0) return refuse(id, Reason::kExpired, out);
  auto found = rooms_.find(key);
  // A room past its end that no sweep has reached yet is expired here, and its peers are told.
  if (found != rooms_.end() && now >= found->second.ends) {
    expire(key, now, out);
    return refuse(id, Reason::kExpired, out);
  }
  if (found == rooms_.end()) {
    if (rooms_.size() >= limits_.max_rooms) return refuse(id, Reason::kBusy, out);
    // The first joiner's token fixes the room, and its end is set once here; later joins never
    // extend it.
    found = rooms_.emplace(key, Room{std::string(token), now + limits_.room_ttl, {}}).first;
  }
  Room& room = found->second;
  // The token is checked before the count, so a wrong token gets kBadToken even in a full room.
  if (!same_token(room.token, token)) return refuse(id, Reason::kBadToken, out);
  if (room.peers.size() >= 2) return refuse(id, Reason::kRoomFull, out);
  room.peers.push_back(id);
  peer.room = key;
  std::string ice_servers = ice_servers_ ? ice_servers_() : std::string();
  // The joiner learns its place, 1 or 2; the second joiner's arrival is also told to the first.
  out.push_back({id, joined_message(static_cast<int>(room.peers.size()), ice_servers), {}});
  if (room.peers.size() == 2) out.push_back({room.peers.front(), peer_joined_message(), {}});
}

void RelayCore::signal(PeerId id, const Peer& peer, std::string_view data, Out& out) {
  // at() finds the room: only expire erases a room, and it also forgets every peer in it.
  const Room& room = rooms_.at(peer.room);
  for (PeerId other : room.peers) {
    if (other != id) out.push_back({other, signal_message(data), std::nullopt});
  }
}

void RelayCore::refuse(PeerId id, Reason reason, Out& out) {
  // The error is queued before leave runs, so in `out` it comes before the peer_left sent to the
  // other peer.
  out.push_back({id, error_message(reason), reason});
  leave(id, out);
}

void RelayCore::close(PeerId id, Out& out) {
  leave(id, out);
}

// Forgets the peer, and tells the one left in its room. The room itself stays until its
// end, so that a page that reloads can join again.
void RelayCore::leave(PeerId id, Out& out) {
  auto found = peers_.find(id);
  if (found == peers_.end()) return;
  // The room id is moved out before erase invalidates the entry.
  std::string room_id = std::move(found->second.room);
  peers_.erase(found);
  auto room = rooms_.find(room_id);
  if (room_id.empty() || room == rooms_.end()) return;
  std::vector<PeerId>& in = room->second.peers;
  in.erase(std::remove(in.begin(), in.end(), id), in.end());
  for (PeerId other : in) out.push_back({other, peer_left_message(), std::nullopt});
}

void RelayCore::expire(const std::string& room_id, Clock::time_point now, Out& out) {
  auto room = rooms_.find(room_id);
  // Peers are taken before the room is erased; each gets an expired refusal and is dropped from
  // peers_ directly, so no peer_left is sent.
  std::vector<PeerId> in = std::move(room->second.peers);
  rooms_.erase(room);
  for (PeerId id : in) {
    out.push_back({id, error_message(Reason::kExpired), Reason::kExpired});
    peers_.erase(id);
  }
  // insert reports false for an id already kept, so each id is queued once.
  if (expired_.insert(room_id).second) expired_order_.emplace_back(now + kExpiredKept, room_id);
  // Past max_expired the oldest ids are dropped even before their time.
  while (expired_order_.size() > limits_.max_expired) {
    expired_.erase(expired_order_.front().second);
    expired_order_.pop_front();
  }
}

void RelayCore::forget_expired(Clock::time_point now) {
  while (!expired_order_.empty() && expired_order_.front().first <= now) {
    expired_.erase(expired_order_.front().second);
    expired_order_.pop_front();
  }
}

void RelayCore::sweep(Clock::time_point now, Out& out) {
  // Ids are collected first because expire and refuse erase from the maps being walked.
  std::vector<std::string> ended;
  for (const auto& [id, room] : rooms_) {
    if (now >= room.ends) ended.push_back(id);
  }
  for (const std::string& id : ended) expire(id, now, out);
  std::vector<PeerId> silent;
  for (const auto& [id, peer] : peers_) {
    // Only peers without a room time out here; a joined peer stays until its room ends.
    if (peer.room.empty() && now >= peer.opened + kJoinWithin) silent.push_back(id);
  }
  for (PeerId id : silent) refuse(id, Reason::kTimeout, out);
  forget_expired(now);
}

}  // namespace quillop::relay
