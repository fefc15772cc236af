// What every input to the duel's packet decoder must satisfy, for the fuzz target and the
// corpus replay alike: it decodes on either channel without fault, and whatever it takes for
// a packet encodes back to the very same bytes (no byte ignored, none made up).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "duel/duel_packets.h"

namespace quillop::testing {

// False where a packet's bytes differ from its encoding; a fault aborts on its own.
inline bool packet_bytes_hold(std::span<const std::uint8_t> bytes) {
  for (DuelChannel channel : {DuelChannel::reliable, DuelChannel::unreliable}) {
    const Decoded decoded = decode_packet(channel, bytes);
    if (!decoded.packet) continue;
    const auto again = encode_packet(*decoded.packet);
    if (again.size() != bytes.size() || !std::equal(again.begin(), again.end(), bytes.begin()))
      return false;
  }
  return true;
}

}  // namespace quillop::testing
