// The join of a duel: SHA-256 itself, the seed by commit and reveal, and the one world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/duel_world.h"
#include "duel/queued_link.h"
#include "duel/seed_agreement.h"
#include "duel/sha256.h"
#include "support/test_helpers.h"

namespace quillop {
namespace {

using testing::hex;

Digest hash_of(const std::string& text) {
  return sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The published test vectors, with lengths on both sides of a block's padding edge.
TEST(Sha256, MatchesThePublishedVectors) {
  struct Case {
    std::string message, digest;
  };
  const std::vector<Case> cases{
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
       "lmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 20));
    EXPECT_EQ(hex(hash_of(c.message)), c.digest);
  }
}

Digest secret(std::uint8_t fill) {
  Digest d{};
  d.fill(fill);
  return d;
}

TEST(SeedAgreement, BothPeersReachTheSameSeedThatNeitherSecretIsAlone) {
  SeedAgreement one(1, secret(1)), two(2, secret(2));
  // Nothing is revealed before the friend has committed.
  EXPECT_FALSE(one.reveal());
  one.take_commitment(two.commitment());
  two.take_commitment(one.commitment());
  ASSERT_TRUE(one.take_reveal(*two.reveal()));
  ASSERT_TRUE(two.take_reveal(*one.reveal()));
  ASSERT_TRUE(one.seed());
  EXPECT_EQ(*one.seed(), *two.seed());
  EXPECT_NE(*one.seed(), secret(1));
  EXPECT_NE(*one.seed(), secret(2));
  // Another secret on either side gives another seed.
  SeedAgreement three(2, secret(3)), one_again(1, secret(1));
  one_again.take_commitment(three.commitment());
  three.take_commitment(one_again.commitment());
  ASSERT_TRUE(one_again.take_reveal(*three.reveal()));
  EXPECT_NE(*one_again.seed(), *one.seed());
}

TEST(SeedAgreement, ASecretOtherThanTheOneCommittedToGivesNoSeed) {
  SeedAgreement one(1, secret(1)), two(2, secret(2));
  one.take_commitment(two.commitment());
  EXPECT_FALSE(one.take_reveal(secret(9)));
  EXPECT_FALSE(one.seed());
  // A second commitment cannot replace the first one after the fact.
  one.take_commitment(SeedAgreement(2, secret(9)).commitment());
  EXPECT_FALSE(one.take_reveal(secret(9)));
  EXPECT_TRUE(one.take_reveal(secret(2)));
}

TEST(DuelWorld, TheSmallerSideOfEachProposalNeverUnderTheLeastWorld) {
  struct Case {
    DuelWorld a, b, agreed;
  };
  const std::vector<Case> cases{
      {{1920, 1080}, {1366, 768}, {1366, 768}},
      {{1366, 768}, {1920, 1080}, {1366, 768}},
      // A phone's sideways world against a desktop: the phone's, which it scales as alone.
      {{1333, 600}, {1920, 1080}, {1333, 600}},
      {{1024, 1200}, {2560, 700}, {1024, 700}},
      {{1024, 600}, {1024, 600}, {1024, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agree_duel_world(c.a, c.b), c.agreed);
    EXPECT_TRUE(valid_duel_world(c.agreed));
  }
  for (DuelWorld bad :
       {DuelWorld{1023, 600}, DuelWorld{1024, 599}, DuelWorld{0, 0}, DuelWorld{16385, 1080}})
    EXPECT_FALSE(valid_duel_world(bad));
}

// Two sessions joined as a page joins them, through the queues: one world, one seed, and a
// friend whose reveal does not match its commitment refused.
TEST(DuelJoin, TwoSessionsAgreeOnOneWorldAndOneSeedThroughTheQueues) {
  double now = 0;
  QueuedDuelLink one_link([&] { return now; }), two_link([&] { return now; });
  DuelSession one(one_link, {1, {1920, 1080}, secret(1)});
  EXPECT_EQ(one.status().state, DuelState::waiting);
  DuelSession two(two_link, {2, {1333, 600}, secret(2)});
  const auto pass = [](QueuedDuelLink& from, QueuedDuelLink& to) {
    for (const auto& m : from.take_outgoing()) to.deliver(m.channel, m.bytes);
  };
  pass(one_link, two_link);
  EXPECT_EQ(two.status().state, DuelState::connecting);
  pass(two_link, one_link);
  pass(one_link, two_link);
  ASSERT_TRUE(one.ready() && two.ready());
  EXPECT_EQ(*one.world(), (DuelWorld{1333, 600}));
  EXPECT_EQ(*two.world(), *one.world());
  EXPECT_EQ(*one.seed_words(), *two.seed_words());
  EXPECT_STREQ(duel_state_name(one.status().state), "connected");

  // A friend that reveals another secret than the one it committed to.
  QueuedDuelLink three_link([&] { return now; });
  DuelSession three(three_link, {1, {1920, 1080}, secret(3)});
  const auto hello = three_link.take_outgoing();
  QueuedDuelLink cheat_link([&] { return now; });
  DuelSession cheat(cheat_link, {2, {1920, 1080}, secret(4)});
  three_link.deliver(hello[0].channel, cheat_link.take_outgoing()[0].bytes);
  three_link.deliver(DuelChannel::reliable, encode_packet(RevealPacket{secret(5)}));
  EXPECT_FALSE(three.ready());
  EXPECT_EQ(three.status().state, DuelState::left);
}

}  // namespace
}  // namespace quillop
