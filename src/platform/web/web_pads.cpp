// The page's controllers: presses read from polled button states. See web_pads.h.
#include "platform/web/web_pads.h"

#include <algorithm>

namespace quillop {
namespace {

// The standard mapping's buttons the game reads, by number.
struct Numbered {
  int number;
  PadButton button;
};
constexpr Numbered kButtons[] = {
    {0, PadButton::a}, {1, PadButton::b},    {2, PadButton::x},
    {3, PadButton::y}, {8, PadButton::back}, {9, PadButton::start},
};

}  // namespace

void WebPads::plugged(int index) {
  if (seats_.known(index)) return;
  seats_.plug(index);
  // A browser announces a controller when a button on it is first pressed: that press counts.
  pads_.push_back(Pad{index, 0});
}

void WebPads::unplugged(int index) {
  seats_.unplug(index);
  pads_.erase(std::remove_if(pads_.begin(), pads_.end(),
                             [index](const Pad& p) { return p.index == index; }),
              pads_.end());
}

int WebPads::slots() const {
  int n = 0;
  for (const Pad& pad : pads_) n = std::max(n, pad.index + 1);
  return n;
}

std::vector<const char*> WebPads::poll(int index, std::int32_t pressed) {
  std::vector<const char*> keys;
  const auto pad =
      std::find_if(pads_.begin(), pads_.end(), [index](const Pad& p) { return p.index == index; });
  if (pad == pads_.end()) return keys;
  const std::uint32_t now = pressed < 0 ? 0 : static_cast<std::uint32_t>(pressed);
  const std::uint32_t fresh = now & ~pad->down;
  pad->down = now;
  for (const Numbered& b : kButtons) {
    if (!(fresh >> b.number & 1u)) continue;
    if (const char* key = seats_.key_for(index, b.button)) keys.push_back(key);
  }
  return keys;
}

}  // namespace quillop
