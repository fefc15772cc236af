// The expiry in whole seconds since 1970, as the TURN server reads it back from the name.
#include "relay/turn_credential.h"

#include "relay/base64.h"
#include "relay/sha1.h"

namespace quillop::relay {

TurnCredential turn_credential(std::string_view secret, std::chrono::system_clock::time_point now,
                               std::chrono::seconds lifetime) {
  auto expiry = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()) + lifetime;
  std::string username = std::to_string(expiry.count()) + ":" + std::string(kTurnUser);
  Sha1Digest mac = hmac_sha1(secret, username);
  std::string password =
      base64(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
  return {std::move(username), std::move(password)};
}

}  // namespace quillop::relay
