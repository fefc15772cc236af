// The game's random numbers on every backend: a standard engine seeded from the words of
// entropy its backend gathers (the system's on the desktop, the browser's in the page), so
// that every run draws a different sequence, with numbers spread evenly over the range asked
// for. Free of any library but the standard one.
//
// The same words give the same numbers on every build: the engine and its seeding through
// std::seed_seq are fixed by the standard, and the draw over a range is written out here
// (the standard leaves its distributions' algorithms to each library, and the page's draws
// differently from the desktop's), so that two machines seeded alike play one pipe field.
//
// Supported: any range lo..hi with lo <= hi. Not supported: cryptographic use.
#pragma once

#include <cstdint>
#include <random>
#include <span>

#include "platform/api/devices.h"

namespace quillop {

class SeededRandom : public RandomSource {
 public:
  // The same words give the same sequence.
  explicit SeededRandom(std::span<const std::uint32_t> seed);
  int uniform_int(int lo, int hi) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace quillop
