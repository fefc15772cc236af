// HMAC-SHA256 over the duel's SHA-256, and the page's buffer for it. See web_hmac.h.
#include "platform/web/web_hmac.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillop {

namespace {

// SHA-256's block size in bytes: keys longer than this are hashed first, and shorter ones are
// zero-padded to it.
constexpr std::size_t kBlock = 64;

// The page writes the key and then the message here, and quillop_web_hmac overwrites the first 32
// bytes with the MAC.
std::array<std::uint8_t, kHmacInputBytes> hmac_buffer;

}  // namespace

Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  std::array<std::uint8_t, kBlock> block{};
  if (key.size() > kBlock) {
    const Digest hashed = sha256(key);
    std::copy(hashed.begin(), hashed.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::vector<std::uint8_t> inner(kBlock + message.size());
  // The inner pad is each key byte XORed with 0x36, followed by the message.
  for (std::size_t i = 0; i < kBlock; ++i) inner[i] = block[i] ^ 0x36;
  std::copy(message.begin(), message.end(), inner.begin() + kBlock);
  const Digest inner_digest = sha256(inner);
  std::array<std::uint8_t, kBlock + 32> outer{};
  // The outer pad is XORed with 0x5c and followed by the 32-byte inner digest, 96 bytes in all.
  for (std::size_t i = 0; i < kBlock; ++i) outer[i] = block[i] ^ 0x5c;
  std::copy(inner_digest.begin(), inner_digest.end(), outer.begin() + kBlock);
  return sha256(outer);
}

}  // namespace quillop

extern "C" {

std::uint8_t* quillop_web_hmac_buffer(int length) {
  // A length of zero is accepted; anything above 32768 gives null.
  if (length < 0 || std::size_t(length) > quillop::hmac_buffer.size()) return nullptr;
  return quillop::hmac_buffer.data();
}

void quillop_web_hmac(int key_length, int message_length) {
  // The sum is taken in size_t so that two large ints cannot overflow; on bad lengths the buffer
  // is left unchanged.
  if (key_length < 0 || message_length < 0 ||
      std::size_t(key_length) + std::size_t(message_length) > quillop::hmac_buffer.size())
    return;
  const std::uint8_t* at = quillop::hmac_buffer.data();
  const quillop::Digest mac = quillop::hmac_sha256({at, std::size_t(key_length)},
                                                   {at + key_length, std::size_t(message_length)});
  std::copy(mac.begin(), mac.end(), quillop::hmac_buffer.begin());
}
}
