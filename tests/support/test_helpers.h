// Small helpers several tests share: a digest in hex, and a player who flaps whenever its
// bird has sunk below the middle of the next opening.
#pragma once

#include <cstdint>
#include <string>

#include "shell/hovra2_player.h"

namespace quillop::testing {

template <typename Bytes>
std::string hex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Whether the bird's middle lies more than `aim` below the middle of the next opening (the
// screen's middle before any pipe).
inline bool wants_flap(const Hovra2Player& g, ShapeId bird, double aim) {
  const auto box = g.canvas.coords(bird);
  if (!box) return false;
  double target = g.HEIGHT / 2;
  for (const auto& [top, bottom] : g.pipes) {
    const auto t = g.canvas.coords(top), b = g.canvas.coords(bottom);
    if (t && b && t->x2 >= box->x1) {
      target = (t->y2 + b->y1) / 2;
      break;
    }
  }
  return (box->y1 + box->y2) / 2 > target + aim;
}

}  // namespace quillop::testing
