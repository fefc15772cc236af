// The words the relay and a page say to each other over the relay's WebSocket: the reasons
// a peer is refused for, the messages the relay sends, and the limits both sides keep to.
// docs/relay.md gives the same protocol for the page's side, with its set-up.
//
// Holds: the protocol as text below, the refusal reasons and their names, and the builders of
// every message the relay sends. Does not: read a peer's message (client_message.h) or keep
// rooms (relay_core.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillop::relay {

// The protocol. A page opens a WebSocket to the path /relay (kRelayPath) and sends UTF-8 JSON
// text frames, each one object with no other keys than those named:
//   page -> relay  {"type":"join","room":R,"token":T}    first, and once only
//                  {"type":"signal","data":{...}}        any object, passed on verbatim
//   relay -> page  {"type":"joined","peers":1|2}         answers a join: peers in the room now
//                  {"type":"joined","peers":1|2,"iceServers":[...]}   the same, from a relay
//                                                        given STUN/TURN servers
//                  {"type":"peer-joined"}                to the peer that was there first
//                  {"type":"signal","data":{...}}        the other peer's data, byte for byte
//                  {"type":"peer-left"}                  the other peer's socket closed
//                  {"type":"error","reason":N}           then the relay closes the socket
// R is 32 lowercase hex digits (the room id, 128 bits); T is 64 lowercase hex digits, the
// HMAC-SHA256 of the text "quillop join" under the room's 128-bit key, which only the pages
// know. The first join of a room fixes its token; a join with another token is refused, and
// so is a third peer while two are in. A room lasts its time to live from its first join,
// whoever comes and goes, then its peers are closed with "expired" and its id is refused as
// "expired" for a day after. A signal while the other peer is away is dropped. Every
// message, the join included, counts against the peer's rate. The reasons: see Reason.
// iceServers, when there, is for RTCPeerConnection as it is: an entry {"urls":[...]} of STUN
// URLs and one {"urls":[...],"username":U,"credential":C} of TURN URLs with a credential made
// for this join alone, which the TURN server takes until the time U begins with. A page that
// finds no iceServers uses none beyond its own.

inline constexpr std::string_view kRelayPath = "/relay";
inline constexpr std::string_view kJoinText = "quillop join";

enum class Reason {
  kBadToken,    // "bad-token": the room's token is another
  kRoomFull,    // "room-full": two peers are in the room already
  kExpired,     // "expired": the room's time is up, or was
  kTooBig,      // "too-big": a message past kMaxMessageBytes
  kTooFast,     // "too-fast": messages faster than the rate allows
  kBadMessage,  // "bad-message": not a message of the protocol, or not at its turn
  kOrigin,      // "origin": the page's origin is not one the relay serves
  kBusy,        // "busy": the relay holds as many rooms as it may
  kTimeout,     // "timeout": no join within kJoinWithin of the socket's opening
};

std::string_view reason_name(Reason reason);

// The limits, the same for every relay: a page may count on them.
inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;
inline constexpr double kMessagesPerSecond = 20;  // the rate kept up over time
inline constexpr double kMessageBurst = 60;       // what may come at once after a quiet spell
inline constexpr std::chrono::seconds kJoinWithin{10};
inline constexpr std::chrono::seconds kDefaultRoomTtl{30 * 60};
inline constexpr std::chrono::hours kExpiredKept{24};

// `ice_servers`: the JSON array, or empty for none (and no key).
std::string joined_message(int peers, std::string_view ice_servers = {});
std::string peer_joined_message();
std::string peer_left_message();
std::string signal_message(std::string_view data);
std::string error_message(Reason reason);

}  // namespace quillop::relay
