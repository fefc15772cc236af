// Random numbers for the page.
//
// Binds: the browser's crypto.getRandomValues, through web_page.js, for the seed.
//
// Does: a standard engine seeded from 256 bits of the browser's entropy, so that every run
// (every load of the page) draws a different sequence; numbers spread evenly over the
// range asked for.
//
// Supported: any range lo..hi with lo <= hi. Not supported: cryptographic use.
#pragma once

#include <random>

#include "platform/api/devices.h"

namespace quillop {

class WebRandom final : public RandomSource {
 public:
  WebRandom();
  int uniform_int(int lo, int hi) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace quillop
