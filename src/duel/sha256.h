// SHA-256 of a byte string, written out here so that the seed's commitment is checked the
// same way on the desktop, in the page and in the tests, with no library beneath it.
//
// Supported: messages of any length held in memory. Not supported: streaming, HMAC, or any
// use that needs the work to take the same time whatever the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quillop {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::span<const std::uint8_t> message);

}  // namespace quillop
