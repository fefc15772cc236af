// A page's message to the relay, read: which of the two kinds it is and its fields, as views
// into the text it came in.
//
// Supports: exactly the two messages of relay_protocol.h, strict JSON, no unknown or repeated
// keys, the room and token in their one spelling (lowercase hex, no escapes). Does not: look
// inside a signal's data beyond its being a well-formed object, nor check sizes (the relay's
// core does, before it reads).
#pragma once

#include <optional>
#include <string_view>

namespace quillop::relay {

struct ClientMessage {
  enum class Kind { kJoin, kSignal };
  Kind kind;
  std::string_view room;   // join: 32 lowercase hex digits
  std::string_view token;  // join: 64 lowercase hex digits
  std::string_view data;   // signal: the object's text, exactly as sent
};

inline constexpr std::size_t kRoomDigits = 32;
inline constexpr std::size_t kTokenDigits = 64;

// Nothing when the text is not one of the protocol's messages.
std::optional<ClientMessage> parse_client_message(std::string_view text);

}  // namespace quillop::relay
