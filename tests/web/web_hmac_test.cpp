// HMAC-SHA256 of the page's fallback against the published test vectors (RFC 4231), the key
// longer than a block and one of exactly a block (checked against Python's hmac) included.
#include "platform/web/web_hmac.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop {
namespace {

using testing::hex;

std::vector<std::uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(WebHmac, PublishedVectors) {
  struct Case {
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> message;
    const char* mac;
  };
  const Case cases[] = {
      {std::vector<std::uint8_t>(20, 0x0b), bytes("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {bytes("Jefe"), bytes("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      // A key of 131 bytes: longer than a block, hashed first.
      {std::vector<std::uint8_t>(131, 0xaa),
       bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      // A key of exactly a block, and an empty message.
      {std::vector<std::uint8_t>(64, 0x01),
       {},
       "11581ebc1f05ecefdee13d63845c1a43b219a7bc8e0e90d3396baeb2a55677d7"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(hmac_sha256(c.key, c.message)), c.mac);
}

}  // namespace
}  // namespace quillop
