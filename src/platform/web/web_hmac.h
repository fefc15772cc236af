// HMAC-SHA256 for the page, over the duel's own SHA-256: what duel_room.js signs and checks
// with where the browser has no crypto.subtle (a page served over plain http from another
// machine of a home network is no secure context, and WebCrypto's digests are not there).
//
// Supported: keys and messages up to kHmacInputBytes together, through one buffer the page
// fills (web_duel's exports). Not supported: anything but SHA-256.
#pragma once

#include <cstdint>
#include <span>

#include "duel/sha256.h"

namespace quillop {

inline constexpr std::size_t kHmacInputBytes = 32768;

Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace quillop

extern "C" {
// Where the page puts a key and then a message, `length` bytes together; null when too long.
std::uint8_t* quillop_web_hmac_buffer(int length);
// The HMAC of the buffer's message under its key, written over the buffer's first 32 bytes.
void quillop_web_hmac(int key_length, int message_length);
}
