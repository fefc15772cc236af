// SHA-1 over 64-byte blocks: the message, a 1 bit, zeros, and its length in bits, big-endian.
// HMAC over it with the key hashed first when longer than a block.
#include "relay/sha1.h"

#include <string>

namespace quillop::relay {

namespace {

constexpr std::size_t kBlock = 64;

// bits is only ever 1, 5 or 30 here, so neither shift reaches 32.
std::uint32_t rotate_left(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// Mixes one 64-byte block into state. Its 16 big-endian words are expanded to 80, run through 80
// rounds, and the results are added back into state word by word.
void mix_block(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
  std::array<std::uint32_t, 80> w{};
  for (int i = 0; i < 16; ++i) {
    w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
           std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 80; ++i) w[i] = rotate_left(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  auto [a, b, c, d, e] = state;
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d), k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d, k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d, k = 0xCA62C1D6;
    }
    std::uint32_t next = rotate_left(a, 5) + f + e + k + w[i];
    e = d, d = c, c = rotate_left(b, 30), b = a, a = next;
  }
  state[0] += a, state[1] += b, state[2] += c, state[3] += d, state[4] += e;
}

}  // namespace

Sha1Digest sha1(std::string_view message) {
  std::array<std::uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  // A 3-byte message becomes 3 bytes, 0x80, 52 zeros and 8 length bytes, which is one block. A
  // 56-byte message leaves no room for the length after 0x80, so it pads out to 128 bytes.
  std::string padded(message);
  padded.push_back(static_cast<char>(0x80));
  while (padded.size() % kBlock != kBlock - 8) padded.push_back('\0');
  // The length is counted in bits, so 3 bytes give 24.
  std::uint64_t bits = std::uint64_t(message.size()) * 8;
  for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(static_cast<char>(bits >> shift));
  for (std::size_t at = 0; at < padded.size(); at += kBlock) {
    mix_block(state, reinterpret_cast<const std::uint8_t*>(padded.data() + at));
  }
  Sha1Digest digest{};
  // Each state word supplies four digest bytes, most significant first.
  for (std::size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  }
  return digest;
}

Sha1Digest hmac_sha1(std::string_view key, std::string_view message) {
  std::string block(key);
  // A key over 64 bytes is replaced by its 20-byte hash. Shorter keys, and that hash, are then
  // zero-padded to 64 bytes.
  if (block.size() > kBlock) {
    Sha1Digest hashed = sha1(key);
    block.assign(hashed.begin(), hashed.end());
  }
  block.resize(kBlock, '\0');
  std::string inner(kBlock, '\0'), outer(kBlock, '\0');
  for (std::size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(block[i] ^ 0x36);
    outer[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  // The inner hash covers the key mixed with one constant, followed by the message. The outer hash
  // covers the key mixed with the other constant, followed by the inner digest.
  inner.append(message);
  Sha1Digest inner_digest = sha1(inner);
  outer.append(inner_digest.begin(), inner_digest.end());
  return sha1(outer);
}

}  // namespace quillop::relay
