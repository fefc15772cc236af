// One bird's step over a tick's field, and the hash of its state. See bird_step.h.
#include "duel/bird_step.h"

#include <cstring>

namespace quillop {

namespace {

constexpr double kFlap = -12;
constexpr double kScoreWindowLeft = 180, kScoreWindowRight = 200;

bool overlap(const Box& a, const Box& b) {
  return !(a.x2 < b.x1 || a.x1 > b.x2 || a.y2 < b.y1 || a.y1 > b.y2);
}

void die(BirdState& bird, std::uint32_t tick) {
  bird.alive = false;
  bird.died_at = tick;
}

// A word at a time, then the words' bits spread over the whole: a handful of instructions a
// word, for two hashes every tick.
struct Mix {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::uint64_t word) { h = (h ^ word) * 1099511628211ull; }
  void add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
  }
  std::uint32_t done() const {
    std::uint64_t x = h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return std::uint32_t(x ^ (x >> 32));
  }
};

}  // namespace

BirdState fresh_bird(int player, int height) {
  const double left = player == 1 ? 200 : 300, mid = height / 2;
  return BirdState{{left, mid - 25, left + 40, mid + 25}};
}

BirdState step_bird(BirdState bird, bool flap, const FieldTick& field, int height) {
  if (!field.started || !bird.alive) return bird;
  if (flap) bird.vel = kFlap;
  bird.vel += field.gravity;
  bird.box = bird.box.moved(0, bird.vel);
  if (bird.box.y1 < 0 || bird.box.y2 > height) die(bird, field.tick);
  for (const auto& [top, bottom] : field.pipes) {
    if (bird.alive && (overlap(bird.box, top) || overlap(bird.box, bottom))) die(bird, field.tick);
    if (bird.alive && top.x2 > kScoreWindowLeft && top.x2 < kScoreWindowRight) ++bird.score;
  }
  return bird;
}

std::uint32_t bird_hash(const BirdState& bird, std::uint32_t tick) {
  Mix m;
  m.add(std::uint64_t(tick));
  // A dead bird's oval is gone from its own peer's canvas: only its score still counts.
  if (bird.alive) {
    m.add(bird.box.y1);
    m.add(bird.box.y2);
    m.add(bird.vel);
  }
  m.add(std::uint64_t(bird.alive ? 1 : 0));
  m.add(std::uint64_t(bird.score));
  return m.done();
}

}  // namespace quillop
