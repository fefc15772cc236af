// Where each rectangle of a packed frame goes in the shared memory: one after another, each
// on a cache line of its own, its rows contiguous at its own width. Plain C++, so that the
// layout is tested without an X server.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace quillop {

struct PackSize {
  int w, h;  // pixels of 4 bytes
};

// The byte offset of each rectangle within `room` bytes, or nothing if one is empty or they
// do not all fit.
std::optional<std::vector<std::size_t>> pack_offsets(const std::vector<PackSize>& sizes,
                                                     std::size_t room);

}  // namespace quillop
