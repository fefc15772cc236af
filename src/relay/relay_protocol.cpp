// The relay's messages written out: fixed texts, and the other peer's data wrapped unchanged.
#include "relay/relay_protocol.h"

namespace quillop::relay {

std::string_view reason_name(Reason reason) {
  switch (reason) {
    case Reason::kBadToken: return "bad-token";
    case Reason::kRoomFull: return "room-full";
    case Reason::kExpired: return "expired";
    case Reason::kTooBig: return "too-big";
    case Reason::kTooFast: return "too-fast";
    case Reason::kBadMessage: return "bad-message";
    case Reason::kOrigin: return "origin";
    case Reason::kBusy: return "busy";
    case Reason::kTimeout: return "timeout";
  }
  // Reached only for a value outside the enumerators, such as a cast integer, which is sent as
  // "bad-message".
  return "bad-message";
}

// ice_servers is appended raw, so it must already be a JSON array. joined_message(2) gives
// {"type":"joined","peers":2}, and joined_message(1, "[]") gives
// {"type":"joined","peers":1,"iceServers":[]}.
std::string joined_message(int peers, std::string_view ice_servers) {
  std::string text = std::string(R"({"type":"joined","peers":)") + std::to_string(peers);
  if (!ice_servers.empty()) text.append(R"(,"iceServers":)").append(ice_servers);
  text.push_back('}');
  return text;
}

std::string peer_joined_message() {
  return R"({"type":"peer-joined"})";
}

std::string peer_left_message() {
  return R"({"type":"peer-left"})";
}

// data goes in unparsed and unescaped, so the result is valid JSON only when data is.
std::string signal_message(std::string_view data) {
  std::string text = R"({"type":"signal","data":)";
  text.append(data);
  text.push_back('}');
  return text;
}

std::string error_message(Reason reason) {
  // The reason names are lowercase letters and hyphens, so they need no escaping inside the
  // quotes.
  std::string text = R"({"type":"error","reason":")";
  text.append(reason_name(reason));
  text.append("\"}");
  return text;
}

}  // namespace quillop::relay
