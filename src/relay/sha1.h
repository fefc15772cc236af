// SHA-1 and HMAC-SHA1, for the TURN server's time-limited credentials: the TURN server checks
// a password made as HMAC-SHA1 of the user name under the secret the two share.
//
// Supports: whole messages held in memory. Does not: hash in pieces, or stand in for a hash
// where collisions matter (SHA-1 is broken for that; HMAC-SHA1 as a keyed MAC is not).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillop::relay {

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest sha1(std::string_view message);
Sha1Digest hmac_sha1(std::string_view key, std::string_view message);

}  // namespace quillop::relay
