// Counts the instructions of Running ticks under callgrind, for the local game or for one
// peer of a duel, in whatever build it is built in (bench/duel_instructions.sh builds it
// in Release). Collection is on only around the work being counted:
//   local: Hovra2Player::game_loop() as the tick timer calls it (bench/headless.h);
//   duel:  side 0's tick timer runs, stalled tries included, and every message its session
//          takes from the link (bench/headless_duel.h).
// The autopilot, the virtual clock and the other peer run uncounted.
//
//   valgrind --tool=callgrind --collect-atstart=no quillop_tick_count duel 3000 40
//
// Arguments: local|duel, Running ticks counted (after 300 uncounted), the link's one-way
// delay in ms (duel only). Prints the ticks counted; callgrind's totals hold the instructions.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/headless.h"
#include "bench/headless_duel.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kWarmUp = 300;

void count_local(int ticks) {
  quillop::bench::HeadlessGame run(kWidth, kHeight);
  for (int i = 0; i < kWarmUp + ticks; ++i) {
    run.between_ticks();
    run.ready_direct_tick();
    run.canvas().take_damage();
    if (i >= kWarmUp) CALLGRIND_TOGGLE_COLLECT;
    run.game().game_loop();
    if (i >= kWarmUp) CALLGRIND_TOGGLE_COLLECT;
  }
  std::printf("tick_count: local %d Running ticks, %llu games\n", ticks,
              static_cast<unsigned long long>(run.games));
}

void count_duel(int ticks, double delay_ms) {
  bool counting = false;
  quillop::bench::HeadlessDuel duel(kWidth, kHeight, delay_ms,
                                    [&](const std::function<void()>& work) {
                                      if (counting) CALLGRIND_TOGGLE_COLLECT;
                                      work();
                                      if (counting) CALLGRIND_TOGGLE_COLLECT;
                                    });
  for (int i = 0; i < kWarmUp; ++i) duel.run_tick();
  counting = true;
  const std::uint64_t from = duel.running_ticks;
  for (int i = 0; i < ticks; ++i) duel.run_tick();
  counting = false;
  const auto& c = duel.session(0).counters();
  std::printf("tick_count: duel %llu Running ticks, round %d, %llu ticks simulated again\n",
              static_cast<unsigned long long>(duel.running_ticks - from),
              int(duel.session(0).round()), static_cast<unsigned long long>(c.resimulated_ticks));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "duel";
  const int ticks = argc > 2 ? std::atoi(argv[2]) : 3000;
  const double delay = argc > 3 ? std::atof(argv[3]) : 40;
  if (mode == "local") {
    count_local(ticks);
  } else if (mode == "duel") {
    count_duel(ticks, delay);
  } else {
    std::fprintf(stderr, "usage: quillop_tick_count local|duel [ticks] [delay_ms]\n");
    return 2;
  }
  return 0;
}
