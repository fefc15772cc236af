// Writing and reading the duel's packets. See duel_packets.h for the layouts.
#include "duel/duel_packets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quillop {

namespace {

// Every packet opens with these four bytes: version, type, then the total length as 16 bits. The
// Reader starts its bodies right after them.
constexpr std::size_t kHead = 4;

// The total size of a packet, head included, for example 4 + 24 = 28 for tick. The Writer puts it
// in the length field, and decode_packet demands that both that field and the bytes received match
// it. The final return 0 is only reached for a type outside the enum, and decode_packet filters
// those out with known() first.
std::size_t size_of(PacketType type) {
  switch (type) {
    case PacketType::hello: return kHead + 36;
    case PacketType::reveal: return kHead + 32;
    case PacketType::start:
    case PacketType::restart:
    case PacketType::voided: return kHead + 5;
    case PacketType::leave: return kHead;
    case PacketType::tick: return kHead + 24;
  }
  return 0;
}

// A raw byte such as 7 or 15 matches no case and gives false. The cast lets every byte be tested
// before it is trusted as a PacketType.
bool known(std::uint8_t type) {
  switch (PacketType(type)) {
    case PacketType::hello:
    case PacketType::reveal:
    case PacketType::start:
    case PacketType::restart:
    case PacketType::leave:
    case PacketType::voided:
    case PacketType::tick: return true;
  }
  return false;
}

// Fills a buffer of the largest packet's size, with no allocation: a packet goes out every
// tick.
class Writer {
 public:
  // Writes the head: version, type, then the length through put, so size is 4 before any field is
  // added.
  explicit Writer(PacketType type) {
    out_.bytes[0] = kDuelVersion;
    out_.bytes[1] = std::uint8_t(type);
    out_.size = 2;
    put(std::uint16_t(size_of(type)));
  }
  // Always little-endian. On a little-endian host the value's bytes are copied as they are;
  // otherwise they are shifted out lowest byte first. Writes stay inside the 40-byte buffer only
  // because each Encode overload puts exactly the bytes size_of counts.
  template <typename T>
  void put(T value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_.bytes.data() + out_.size, &value, sizeof(T));
    } else {
      for (std::size_t i = 0; i < sizeof(T); ++i)
        out_.bytes[out_.size + i] = std::uint8_t(value >> (8 * i));
    }
    out_.size += sizeof(T);
  }
  // A digest's 32 bytes go out in their own order, with no byte swapping.
  void put(const Digest& digest) {
    std::copy(digest.begin(), digest.end(), out_.bytes.begin() + out_.size);
    out_.size += digest.size();
  }
  const PacketBytes& done() const { return out_; }

 private:
  PacketBytes out_;
};

// Reads fields in the same order and byte order as the Writer. It does no bounds checks of its
// own: decode_packet has already made sure the span is exactly size_of(type) bytes long.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  T get() {
    T value = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    } else {
      for (std::size_t i = 0; i < sizeof(T); ++i) value |= T(T(bytes_[at_ + i]) << (8 * i));
    }
    at_ += sizeof(T);
    return value;
  }
  Digest digest() {
    Digest d{};
    std::copy_n(bytes_.begin() + at_, d.size(), d.begin());
    at_ += d.size();
    return d;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = kHead;
};

// One overload per alternative of Packet. Each field order must match read_body and the header's
// layouts; tick's fields add up to 4+4+4+1+4+2+2+2+1 = 24 bytes.
struct Encode {
  PacketBytes operator()(const HelloPacket& p) const {
    Writer w(PacketType::hello);
    w.put(p.width);
    w.put(p.height);
    w.put(p.commitment);
    return w.done();
  }
  PacketBytes operator()(const RevealPacket& p) const {
    Writer w(PacketType::reveal);
    w.put(p.secret);
    return w.done();
  }
  // The packet's own type field chooses start, restart or voided, so this one struct writes three
  // kinds of packet.
  PacketBytes operator()(const CommandPacket& p) const {
    Writer w(p.type);
    w.put(p.tick);
    w.put(p.round);
    return w.done();
  }
  PacketBytes operator()(const LeavePacket&) const { return Writer(PacketType::leave).done(); }
  PacketBytes operator()(const TickPacket& p) const {
    Writer w(PacketType::tick);
    w.put(p.tick);
    w.put(p.presses);
    w.put(p.newest_received);
    w.put(p.commands_sent);
    w.put(p.bird_hash);
    w.put(p.stamp);
    w.put(p.echo);
    w.put(p.echo_age);
    w.put(p.round);
    return w.done();
  }
};

Packet read_body(PacketType type, Reader& r) {
  switch (type) {
    case PacketType::hello: {
      HelloPacket p;
      p.width = r.get<std::uint16_t>();
      p.height = r.get<std::uint16_t>();
      p.commitment = r.digest();
      return p;
    }
    case PacketType::reveal: return RevealPacket{r.digest()};
    case PacketType::leave: return LeavePacket{};
    case PacketType::tick: {
      TickPacket p;
      p.tick = r.get<std::uint32_t>();
      p.presses = r.get<std::uint32_t>();
      p.newest_received = r.get<std::uint32_t>();
      p.commands_sent = r.get<std::uint8_t>();
      p.bird_hash = r.get<std::uint32_t>();
      p.stamp = r.get<std::uint16_t>();
      p.echo = r.get<std::uint16_t>();
      p.echo_age = r.get<std::uint16_t>();
      p.round = r.get<std::uint8_t>();
      return p;
    }
    // Only start, restart and voided reach this branch, because known() has already refused every
    // other byte.
    default: {
      CommandPacket p{type};
      p.tick = r.get<std::uint32_t>();
      p.round = r.get<std::uint8_t>();
      return p;
    }
  }
}

// Fields a well-formed peer never sends: no tick 0 but in a packet of nothing yet, and a
// tick's first press never before tick 1.
bool fields_valid(const Packet& packet) {
  // Bit i of presses is a flap at tick - i. Below tick 32, any bit at i >= tick would name tick 0
  // or earlier: at tick 3, presses 0b1000 shifted right by 3 gives 1, and the packet is refused.
  // From tick 32 on, every one of the 32 bits names tick 1 or later.
  if (const auto* t = std::get_if<TickPacket>(&packet))
    return t->tick > 0 && (t->tick >= 32 || (t->presses >> t->tick) == 0) &&
           t->newest_received < 0x80000000u;
  if (const auto* c = std::get_if<CommandPacket>(&packet)) return c->tick > 0;
  return true;
}

}  // namespace

// std::visit picks the Encode overload for whichever alternative the packet holds.
PacketBytes write_packet(const Packet& packet) {
  return std::visit(Encode{}, packet);
}

PacketBytes write_packet(const TickPacket& packet) {
  return Encode{}(packet);
}

std::vector<std::uint8_t> encode_packet(const Packet& packet) {
  const PacketBytes written = write_packet(packet);
  return {written.view().begin(), written.view().end()};
}

// Only tick packets travel unreliably; every other kind must arrive.
DuelChannel packet_channel(const Packet& packet) {
  return std::holds_alternative<TickPacket>(packet) ? DuelChannel::unreliable
                                                    : DuelChannel::reliable;
}

// The checks run in this order and the first one that fails gives the reason. A packet claiming 28
// bytes that arrives as 30 is dropped for length.
Decoded decode_packet(DuelChannel channel, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHead) return {std::nullopt, DropReason::size};
  if (bytes[0] != kDuelVersion) return {std::nullopt, DropReason::version};
  if (!known(bytes[1])) return {std::nullopt, DropReason::type};
  const auto type = PacketType(bytes[1]);
  const std::size_t length = std::size_t(bytes[2]) | std::size_t(bytes[3]) << 8;
  if (length != size_of(type) || bytes.size() != length) return {std::nullopt, DropReason::length};
  Reader reader(bytes);
  Packet packet = read_body(type, reader);
  if (packet_channel(packet) != channel) return {std::nullopt, DropReason::channel};
  if (!fields_valid(packet)) return {std::nullopt, DropReason::field};
  // DropReason::size here only fills the field; callers test whether a packet is present.
  return {std::move(packet), DropReason::size};
}

}  // namespace quillop
