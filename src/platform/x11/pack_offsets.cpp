// The layout of a packed frame: see pack_offsets.h.
#include "platform/x11/pack_offsets.h"

namespace quillop {

std::optional<std::vector<std::size_t>> pack_offsets(const std::vector<PackSize>& sizes,
                                                     std::size_t room) {
  std::vector<std::size_t> offsets;
  std::size_t at = 0;
  for (const PackSize& s : sizes) {
    if (s.w <= 0 || s.h <= 0) return std::nullopt;
    offsets.push_back(at);
    // Each rectangle's w×h×4 bytes are rounded up to a multiple of 64, so the next one starts on a
    // fresh cache line: 5×3 pixels, 60 bytes, takes 64.
    at += (std::size_t(s.w) * std::size_t(s.h) * 4 + 63) / 64 * 64;
    // Checked after the padding is added, so the last rectangle's padded end must also fit within
    // room.
    if (at > room) return std::nullopt;
  }
  return offsets;
}

}  // namespace quillop
