// The duel's packets: each type through the encoder and back, and everything else dropped.
#include "duel/duel_packets.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/packet_check.h"

namespace quillop {
namespace {

std::vector<Packet> samples() {
  Digest d{};
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::uint8_t(i * 9 + 1);
  TickPacket tick{4000, 0x80000001u, 3990, 3, 0xDEADBEEF, 65535, 17, 2, 9};
  return {HelloPacket{1920, 1080, d},
          RevealPacket{d},
          CommandPacket{PacketType::start, 77, 0},
          CommandPacket{PacketType::restart, 900, 4},
          CommandPacket{PacketType::voided, 5, 255},
          LeavePacket{},
          tick,
          TickPacket{3, 0x7, 2, 0, 1, 0, 0, 0xFFFF, 0}};
}

TEST(DuelPackets, EveryTypeComesBackAsItWasOfItsFixedSize) {
  for (const Packet& p : samples()) {
    const auto bytes = encode_packet(p);
    EXPECT_EQ(bytes[0], kDuelVersion);
    EXPECT_EQ(bytes.size(), std::size_t(bytes[2] | bytes[3] << 8));
    const Decoded back = decode_packet(packet_channel(p), bytes);
    ASSERT_TRUE(back.packet) << int(bytes[1]);
    EXPECT_EQ(*back.packet, p);
  }
  // The tick packet, sent 62.5 times a second each way, stays small.
  EXPECT_EQ(encode_packet(TickPacket{1}).size(), 28u);
}

TEST(DuelPackets, DropsWhatIsNotAPacketOfThisVersionOnItsChannel) {
  const auto tick = encode_packet(TickPacket{40, 1, 39, 0, 5, 0, 0, 0, 0});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    DuelChannel channel;
    DropReason reason;
  };
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto b = tick;
    b[at] = value;
    return b;
  };
  auto shorter = tick, longer = tick;
  shorter.pop_back();
  longer.push_back(0);
  std::vector<Case> cases{
      {"empty", {}, DuelChannel::unreliable, DropReason::size},
      {"a head cut short", {1, 16}, DuelChannel::unreliable, DropReason::size},
      {"another version", with(0, 2), DuelChannel::unreliable, DropReason::version},
      {"an unknown type", with(1, 99), DuelChannel::unreliable, DropReason::type},
      {"a length another type's", with(2, 40), DuelChannel::unreliable, DropReason::length},
      {"a byte short", shorter, DuelChannel::unreliable, DropReason::length},
      {"a byte over", longer, DuelChannel::unreliable, DropReason::length},
      {"presses on the reliable channel", tick, DuelChannel::reliable, DropReason::channel},
      {"a start on the unreliable one", encode_packet(CommandPacket{PacketType::start, 9, 0}),
       DuelChannel::unreliable, DropReason::channel},
      {"tick 0", encode_packet(TickPacket{0}), DuelChannel::unreliable, DropReason::field},
      {"a press before tick 1", encode_packet(TickPacket{3, 0x10}), DuelChannel::unreliable,
       DropReason::field},
      {"a command at tick 0", encode_packet(CommandPacket{PacketType::restart, 0, 1}),
       DuelChannel::reliable, DropReason::field},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = decode_packet(c.channel, c.bytes);
    EXPECT_FALSE(d.packet);
    EXPECT_EQ(d.reason, c.reason);
  }
}

// The fuzz target's seed corpus (tests/fuzz/corpus holds the same packets), each with every
// one-byte change, cut and extension of it, replayed in order: under the sanitizers of the
// asan preset a fault in the decoder shows here on every run, not by chance.
TEST(DuelPackets, TheCorpusAndEveryOneByteChangeOfItDecodeSafely) {
  std::size_t inputs = 0, decoded = 0;
  const auto replay = [&](const std::vector<std::uint8_t>& bytes) {
    ++inputs;
    EXPECT_TRUE(testing::packet_bytes_hold(bytes));
    decoded += decode_packet(DuelChannel::reliable, bytes).packet ||
               decode_packet(DuelChannel::unreliable, bytes).packet;
  };
  for (const Packet& p : samples()) {
    const auto bytes = encode_packet(p);
    replay(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      for (std::uint8_t value : {0x00, 0x01, 0x10, 0x1c, 0x7f, 0x80, 0xff}) {
        auto changed = bytes;
        changed[at] = value;
        replay(changed);
      }
      replay(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + at));
    }
    auto longer = bytes;
    longer.push_back(0);
    replay(longer);
  }
  // Most changes inside a body still decode; the head's reject the rest.
  EXPECT_GT(decoded, inputs / 4);
  EXPECT_LT(decoded, inputs);
}

}  // namespace
}  // namespace quillop
