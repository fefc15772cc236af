// A long headless run: the game on the virtual clock, flown by the autopilot, a fresh game
// whenever both birds are dead. Prints the resident memory and the number of shapes on the
// drawing surface at intervals and at the end; after warm-up both should stay flat.
//
//   quillop_soak [--ticks N] [--every N] [--keep-damage]
//
// The damage the surface records is taken after every tick, as a window repainting each
// frame would; --keep-damage leaves it (a surface nobody shows).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/headless.h"

namespace {

long long arg_value(int argc, char** argv, const char* name, long long fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::atoll(argv[i + 1]);
  }
  return fallback;
}

bool has_flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillop;
  const long long total = arg_value(argc, argv, "--ticks", 1'000'000);
  const long long every = std::max(1LL, arg_value(argc, argv, "--every", 100'000));
  const bool keep_damage = has_flag(argc, argv, "--keep-damage");

  bench::HeadlessGame run;
  std::size_t max_shapes = 0, shapes_after_warmup_max = 0;
  long rss_after_warmup = -1;
  const auto started = std::chrono::steady_clock::now();

  std::printf("%10s %8s %10s %8s %8s %8s %10s\n", "ticks", "games", "rss_kib", "shapes", "pipes",
              "timers", "damage");
  for (long long t = 1; t <= total; ++t) {
    run.between_ticks();
    run.tick();
    max_shapes = std::max(max_shapes, run.canvas().shapes().size());
    std::size_t damage = 0;  // regions the last tick damaged
    if (!keep_damage) damage = run.canvas().take_damage().size();
    if (t % every == 0 || t == total) {
      const long rss = bench::resident_kib();
      // Warm-up: the first two intervals (the heap and the caches settle).
      if (t >= 2 * every && rss_after_warmup < 0) rss_after_warmup = rss;
      if (t >= 2 * every)
        shapes_after_warmup_max = std::max(shapes_after_warmup_max, run.canvas().shapes().size());
      std::printf("%10lld %8llu %10ld %8zu %8zu %8zu %10zu\n", t,
                  static_cast<unsigned long long>(run.games), rss, run.canvas().shapes().size(),
                  run.game().pipes.size(), run.rig.window.pending_timers(), damage);
      std::fflush(stdout);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const long rss_end = bench::resident_kib();
  std::printf(
      "soak: %lld ticks in %.1f s, %llu games (%llu ended: shortest %llu, longest %llu Running "
      "ticks, %llu under 540), %llu deaths; rss after warm-up %ld KiB, at end %ld KiB (%+ld), "
      "peak %ld KiB; shapes now %zu, at most %zu; %s\n",
      total, seconds, static_cast<unsigned long long>(run.games),
      static_cast<unsigned long long>(run.games_ended),
      static_cast<unsigned long long>(run.shortest_game),
      static_cast<unsigned long long>(run.longest_game),
      static_cast<unsigned long long>(run.games_under_540),
      static_cast<unsigned long long>(run.deaths), rss_after_warmup, rss_end,
      rss_end - rss_after_warmup, bench::peak_resident_kib(), run.canvas().shapes().size(),
      max_shapes,
      // Flat: no more than a few pages of growth, and never more shapes than two birds, the
      // score, a flash and the pairs that fit on the screen.
      (rss_end - rss_after_warmup <= 256 && shapes_after_warmup_max <= 12) ? "flat" : "NOT FLAT");
  return 0;
}
