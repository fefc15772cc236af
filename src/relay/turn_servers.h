// The STUN and TURN servers the relay names to each page that joins, in its `joined` answer,
// with a fresh TURN credential each time; and the shared secret they are minted from, read
// from a file that only the relay's user may read.
//
// Supports: stun:, stuns:, turn: and turns: URLs; one secret for all the TURN URLs. Does not:
// check that the servers are up, or keep any credential it made.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "relay/relay_options.h"

namespace quillop::relay {

struct TurnServers {
  std::vector<std::string> stun_urls;  // stun: and stuns:, no credential
  std::vector<std::string> turn_urls;  // turn: and turns:, each join's credential
  std::string secret;
  std::chrono::seconds lifetime{0};

  bool empty() const { return stun_urls.empty() && turn_urls.empty(); }
};

// A URL of one of the four schemes, with nothing in it that a JSON string would escape.
bool valid_ice_url(std::string_view url);
bool is_turn_url(std::string_view url);

struct TurnSecret {
  std::string text;
};

// The file's one line without its line end. Refused: a file that is missing or unreadable,
// not a plain file, open to group or others (anyone who reads the secret can mint
// credentials), empty, or of more than one line.
std::variant<TurnSecret, std::string> read_turn_secret(const std::string& path);

// The servers the options name, the secret read from its file; or what is wrong.
std::variant<TurnServers, std::string> load_turn_servers(const RelayOptions& options);

// The JSON array for RTCPeerConnection's iceServers: the STUN URLs in one entry, the TURN URLs
// in another with a credential expiring `lifetime` after `now`. Empty text when none.
std::string ice_servers_json(const TurnServers& servers, std::chrono::system_clock::time_point now);

}  // namespace quillop::relay
