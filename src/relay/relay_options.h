// quillop-relay's command line: where it listens, which pages it serves, the folder it serves
// beside itself, how long a room lasts, and the STUN/TURN servers it names to pages.
//
// Supports: the options of relay_usage(), each once but --allow-origin and --turn-url, which
// may repeat. Does not: read a configuration file or the environment (the systemd unit passes
// options), or the TURN secret's file (turn_servers.h reads it; only its path is here).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "relay/relay_protocol.h"

namespace quillop::relay {

struct RelayOptions {
  std::string address = "127.0.0.1";  // an IPv4 or IPv6 address, without brackets
  unsigned short port = 8000;         // 0: any free port (the relay says which)
  std::vector<std::string> allowed_origins;
  std::optional<std::string> static_dir;
  std::chrono::seconds room_ttl = kDefaultRoomTtl;
  std::vector<std::string> turn_urls;  // stun:, stuns:, turn: and turns:, in the order given
  std::optional<std::string> turn_secret_file;
  std::optional<std::chrono::seconds> turn_lifetime;  // unset: the room's time to live
  bool help = false;
  bool version = false;
};

// The options, or the text of what is wrong with them.
std::variant<RelayOptions, std::string> parse_relay_options(
    const std::vector<std::string_view>& args);

std::string relay_usage();

}  // namespace quillop::relay
