// SHA-1, HMAC-SHA1 and base64 against the published test vectors (RFC 3174, RFC 2202,
// RFC 4648), and SHA-1 at the lengths where its padding takes another block.
#include "relay/sha1.h"

#include <gtest/gtest.h>

#include <string>

#include "relay/base64.h"

namespace quillop::relay {
namespace {

std::string hex(const Sha1Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

std::string bytes(int count, char byte) {
  return std::string(static_cast<std::size_t>(count), byte);
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(Sha1, GivesTheKnownDigests) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {bytes(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {repeated("01234567", 80), "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      // The length still fits the last block at 55 bytes, takes another at 56, and a whole
      // block of message is followed by a block of padding alone.
      {bytes(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {bytes(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {bytes(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
  };
  for (const auto& [message, digest] : cases) {
    EXPECT_EQ(hex(sha1(message)), digest) << message.size() << " bytes";
  }
}

TEST(HmacSha1, GivesTheKnownMacs) {
  std::string counting;
  for (char c = 1; c <= 25; ++c) counting.push_back(c);
  const struct {
    std::string key, message, mac;
  } cases[] = {
      {bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {bytes(20, '\xaa'), bytes(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {counting, bytes(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {bytes(20, 0x0c), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      // A key longer than a block is hashed first.
      {bytes(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {bytes(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(hmac_sha1(c.key, c.message)), c.mac) << c.message;
}

TEST(Base64, PadsTheLastGroup) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},  // the zero byte counts
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(base64(plain), encoded) << plain;
}

}  // namespace
}  // namespace quillop::relay
