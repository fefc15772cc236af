// Random numbers for the page.
//
// Binds: the browser's crypto.getRandomValues, through web_random.js, for the seed.
//
// Does: the shared engine (platform/random) seeded from 256 bits of the browser's entropy,
// so that every run (every load of the page) draws a different sequence.
#pragma once

#include "platform/random/seeded_random.h"

namespace quillop {

class WebRandom final : public SeededRandom {
 public:
  WebRandom();
};

}  // namespace quillop
