// A time-limited TURN credential, in the form a TURN server with a shared secret checks
// ("use-auth-secret" with "static-auth-secret" on the TURN server): the user name is the Unix
// time it expires at and the user, "EXPIRY:quillop"; the password is base64 of HMAC-SHA1 of
// that name under the secret. Whoever holds one may relay through the server until then.
//
// Supports: minting one for a given wall-clock time. Does not: read the secret (turn_servers.h)
// or keep the credentials it made: the TURN server needs none of them.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quillop::relay {

inline constexpr std::string_view kTurnUser = "quillop";

struct TurnCredential {
  std::string username;
  std::string password;

  bool operator==(const TurnCredential&) const = default;
};

TurnCredential turn_credential(std::string_view secret, std::chrono::system_clock::time_point now,
                               std::chrono::seconds lifetime);

}  // namespace quillop::relay
