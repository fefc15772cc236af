// The duel's packets: fixed-size binary messages, little-endian, each opening with the same
// four bytes (version, type, total length as 16 bits), and their decoder, which refuses
// anything else. Compiled into the page too; the fuzz target drives decode_packet.
// Layouts (offsets in bytes after the four-byte head):
//   hello    (40)  reliable    0 world width u16, 2 world height u16, 4 commitment [32]
//   reveal   (36)  reliable    0 secret [32]
//   start    (9)   reliable    0 at tick u32, 4 round u8
//   restart  (9)   reliable    0 at tick u32, 4 round u8 (the round it begins)
//   leave    (4)   reliable    nothing
//   voided   (9)   reliable    0 tick u32, 4 round u8
//   tick     (28)  unreliable  0 tick u32, 4 presses u32 (bit i: a flap at tick - i),
//                              8 newest tick received u32, 12 commands sent u8,
//                              13 bird hash u32, 17 stamp u16, 19 echo u16, 21 echo age u16,
//                              23 round u8
// Supported: version 1. Not supported: a packet of any other size, type or channel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "duel/sha256.h"
#include "platform/api/duel_link.h"

namespace quillop {

inline constexpr std::uint8_t kDuelVersion = 1;

enum class PacketType : std::uint8_t {
  hello = 1,
  reveal = 2,
  start = 3,
  restart = 4,
  leave = 5,
  voided = 6,
  tick = 16,
};

struct HelloPacket {
  std::uint16_t width = 0, height = 0;
  Digest commitment{};
  friend bool operator==(const HelloPacket&, const HelloPacket&) = default;
};
struct RevealPacket {
  Digest secret{};
  friend bool operator==(const RevealPacket&, const RevealPacket&) = default;
};
// Start, restart and void: one tick and one round.
struct CommandPacket {
  PacketType type = PacketType::start;
  std::uint32_t tick = 0;
  std::uint8_t round = 0;
  friend bool operator==(const CommandPacket&, const CommandPacket&) = default;
};
struct LeavePacket {
  friend bool operator==(const LeavePacket&, const LeavePacket&) = default;
};
struct TickPacket {
  std::uint32_t tick = 0;
  std::uint32_t presses = 0;
  std::uint32_t newest_received = 0;
  std::uint8_t commands_sent = 0;
  std::uint32_t bird_hash = 0;
  std::uint16_t stamp = 0, echo = 0, echo_age = 0;
  std::uint8_t round = 0;
  friend bool operator==(const TickPacket&, const TickPacket&) = default;
};

using Packet = std::variant<HelloPacket, RevealPacket, CommandPacket, LeavePacket, TickPacket>;

// Why a message was dropped.
enum class DropReason { size, version, type, length, channel, field };

struct Decoded {
  std::optional<Packet> packet;
  DropReason reason = DropReason::size;  // when there is no packet
};

// The largest packet, hello.
inline constexpr std::size_t kMaxPacketSize = 40;

// A packet's bytes held in place, for sending without an allocation.
struct PacketBytes {
  std::array<std::uint8_t, kMaxPacketSize> bytes{};
  std::size_t size = 0;
  std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

PacketBytes write_packet(const Packet& packet);
// The same for the packet of every tick, without the variant.
PacketBytes write_packet(const TickPacket& packet);
std::vector<std::uint8_t> encode_packet(const Packet& packet);
// The channel each packet goes on.
DuelChannel packet_channel(const Packet& packet);
// A packet, or why none: every byte is checked, and a packet that arrived on the wrong
// channel is dropped too.
Decoded decode_packet(DuelChannel channel, std::span<const std::uint8_t> bytes);

}  // namespace quillop
