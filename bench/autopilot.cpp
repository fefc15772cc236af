#include "bench/autopilot.h"

#include <algorithm>
#include <vector>

namespace quillop::bench {

namespace {

using P = Hovra2Player;

// How far ahead a candidate move is played out, in ticks.
constexpr int kLookAhead = 48;
// The least room kept between a bird and the lower pipe when the opening is tight.
constexpr double kFloorMargin = 4;

// A pipe pair as the look-ahead sees it: its left and right edges and its opening.
struct Pair {
  double x1, x2;
  double open_top, open_bottom;
};

// One bird and the world around it, advanced the way a tick advances them.
struct World {
  Box bird;  // the bird's defining box
  double vel;
  double gravity;
  double speed;
  int height;
  std::vector<Pair> pairs;
};

World world_of(const P& game, const Box& bird, double velocity) {
  World w{bird, velocity, game.gravity, game.pipe_speed, game.HEIGHT, {}};
  w.pairs.reserve(game.pipes.size());
  for (const auto& [top_id, bottom_id] : game.pipes) {
    const auto top = game.canvas.coords(top_id);
    const auto bottom = game.canvas.coords(bottom_id);
    if (!top || !bottom) continue;
    w.pairs.push_back({top->x1, top->x2, top->y2, bottom->y1});
  }
  return w;
}

// The openings the bird steers for: that of the first pair whose right edge it has not
// passed, and that of the pair after it. Without a pair, the middle of the screen.
struct Openings {
  double top, bottom;
  bool has_next = false;
  double next_top = 0, next_bottom = 0;
};

Openings openings_ahead(const World& w) {
  for (std::size_t i = 0; i < w.pairs.size(); ++i) {
    const Pair& p = w.pairs[i];
    if (p.x2 < w.bird.x1) continue;
    Openings o{p.open_top, p.open_bottom};
    if (i + 1 < w.pairs.size()) {
      o.has_next = true;
      o.next_top = w.pairs[i + 1].open_top;
      o.next_bottom = w.pairs[i + 1].open_bottom;
    }
    return o;
  }
  const double mid = w.height / 2.0;
  return {mid - P::PIPE_GAP_START / 2.0, mid + P::PIPE_GAP_START / 2.0};
}

// The height (of the bird's top) at which a flap makes the bounce [top - rise, top + h]
// sit centred in an opening.
double centred_floor(double open_top, double open_bottom, double h, double rise) {
  return std::min((open_top + open_bottom - h + rise) / 2, open_bottom - h - kFloorMargin);
}

// The rule of thumb: flap when, left alone, the bird would sink below the floor next tick.
// The floor centres the bounce in the opening ahead, but leans towards the next opening as
// far as the opening ahead leaves room for, so the climb or drop to it starts early: the
// game only gets faster, and a bird's climb gets slower as gravity grows.
bool rule_of_thumb(const World& w, double rise) {
  const Openings o = openings_ahead(w);
  const double h = w.bird.height();
  double floor_top = centred_floor(o.top, o.bottom, h, rise);
  if (o.has_next) {
    const double lowest = o.bottom - h - kFloorMargin;   // bottom clear of the lower pipe
    const double highest = o.top + rise + kFloorMargin;  // the rise clear of the upper pipe
    if (highest <= lowest) {
      floor_top = std::clamp(centred_floor(o.next_top, o.next_bottom, h, rise), highest, lowest);
    }
  }
  const double next_top = w.bird.y1 + w.vel + w.gravity;
  // Flapping again while still rising is safe: the climb after the last flap ends no higher
  // than the bounce's top.
  return next_top > floor_top;
}

// One tick: the bird moves, then the pipes, then the checks; then the game speeds up.
// Returns false if the bird dies.
bool step(World& w, bool flap) {
  if (flap) w.vel = P::FLAP_STRENGTH;
  w.vel += w.gravity;
  w.bird = w.bird.moved(0, w.vel);
  for (Pair& p : w.pairs) {
    p.x1 -= w.speed;
    p.x2 -= w.speed;
  }
  std::erase_if(w.pairs, [](const Pair& p) { return p.x2 <= 0; });
  const Box& b = w.bird;
  if (b.y1 < 0 || b.y2 > w.height) return false;
  for (const Pair& p : w.pairs) {
    if (b.x2 < p.x1 || b.x1 > p.x2) continue;
    if (b.y1 <= p.open_top || b.y2 >= p.open_bottom) return false;
  }
  w.speed += P::SPEED_INCREASE;
  w.gravity += P::SPEED_INCREASE / 10;
  return true;
}

// How many ticks the bird lives (up to the look-ahead) if it makes this move now and
// follows the rule of thumb afterwards.
int survival(World w, bool flap_now, double rise) {
  bool flap = flap_now;
  for (int t = 0; t < kLookAhead; ++t) {
    if (!step(w, flap)) return t;
    flap = rule_of_thumb(w, rise);
  }
  return kLookAhead;
}

}  // namespace

double Autopilot::flap_rise(double gravity) {
  double vel = P::FLAP_STRENGTH, y = 0, lowest = 0;
  for (int t = 0; t < 10000; ++t) {
    vel += gravity;
    if (vel >= 0) break;
    y += vel;
    lowest = std::min(lowest, y);
    gravity += P::SPEED_INCREASE / 10;
  }
  return -lowest;
}

bool Autopilot::should_flap(const P& game, const Box& bird, double velocity) const {
  const World w = world_of(game, bird, velocity);
  const double rise = flap_rise(game.gravity);
  const bool preferred = rule_of_thumb(w, rise);
  const int with_preferred = survival(w, preferred, rise);
  if (with_preferred >= kLookAhead) return preferred;
  const int with_other = survival(w, !preferred, rise);
  return with_other > with_preferred ? !preferred : preferred;
}

Autopilot::Decision Autopilot::decide(const P& game) const {
  Decision d;
  if (!running(game)) return d;
  if (game.p1_alive) {
    if (const auto b = game.canvas.coords(game.bird1))
      d.flap1 = should_flap(game, *b, game.bird1_vel);
  }
  if (game.p2_alive) {
    if (const auto b = game.canvas.coords(game.bird2))
      d.flap2 = should_flap(game, *b, game.bird2_vel);
  }
  return d;
}

Autopilot::Decision Autopilot::steer(P& game) const {
  const Decision d = decide(game);
  if (d.flap1) game.key_press(KeyEvent{"w"});
  if (d.flap2) game.key_press(KeyEvent{"Up"});
  return d;
}

}  // namespace quillop::bench
