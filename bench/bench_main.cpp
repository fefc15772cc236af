// Microbenchmarks of the game's hot paths, on the headless platform with the real renderer.
//
//   quillop_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Each case times only the work it names, per iteration, with its own clock (manual time):
// whatever has to happen around it (the autopilot, the virtual clock, the next tick) runs
// untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "bench/headless.h"
#include "bench/headless_duel.h"
#include "platform/cairo/renderer.h"
#include "platform/raster/raster.h"
#include "platform/raster/scaled_picture.h"

namespace quillop::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double area(const std::vector<Box>& regions) {
  double a = 0;
  for (const Box& r : regions) a += r.width() * r.height();
  return a;
}

// (a) One Running tick: Hovra2Player::game_loop() as the tick timer calls it, arming the
// next tick included; the autopilot's keys and a fresh game after both birds die are not.
void RunningTick(benchmark::State& state) {
  HeadlessGame run(kWidth, kHeight);
  for (auto _ : state) {
    run.between_ticks();
    run.ready_direct_tick();
    run.canvas().take_damage();  // as the window's repaint would, between ticks
    const auto start = Clock::now();
    run.game().game_loop();
    state.SetIterationTime(seconds_since(start));
  }
  state.counters["games"] = double(run.games);
}
BENCHMARK(RunningTick)->UseManualTime();

// The same tick fired by the headless event loop (its timer dispatch included), for comparison.
void RunningTickViaVirtualClock(benchmark::State& state) {
  HeadlessGame run(kWidth, kHeight);
  for (auto _ : state) {
    run.between_ticks();
    run.canvas().take_damage();
    const auto start = Clock::now();
    run.tick();
    state.SetIterationTime(seconds_since(start));
  }
}
BENCHMARK(RunningTickViaVirtualClock)->UseManualTime();

// (a') One peer's Running tick in a duel: its tick timer's runs (stalled tries included) and
// every message its session took from the link since its last tick, the friend's presses
// simulated again there. Both peers fly by the autopilot over an in-memory link with the
// one-way delay given, on one virtual clock; the friend's work is not timed.
void DuelRunningTick(benchmark::State& state) {
  double seconds = 0;
  HeadlessDuel duel(kWidth, kHeight, double(state.range(0)),
                    [&](const std::function<void()>& work) {
                      const auto start = Clock::now();
                      work();
                      seconds += seconds_since(start);
                    });
  for (auto _ : state) {
    seconds = 0;
    duel.run_tick();
    state.SetIterationTime(seconds);
  }
  state.counters["simulated_again"] =
      double(duel.session(0).counters().resimulated_ticks) / double(duel.running_ticks);
}
BENCHMARK(DuelRunningTick)->UseManualTime()->Arg(20)->Arg(40);

// What the autopilot costs per tick (not part of the game; for reading the figures above).
void AutopilotDecision(benchmark::State& state) {
  HeadlessGame run(kWidth, kHeight);
  for (auto _ : state) {
    run.between_ticks();
    run.tick();
    run.canvas().take_damage();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(run.pilot.decide(run.game()));
    state.SetIterationTime(seconds_since(start));
  }
}
BENCHMARK(AutopilotDecision)->UseManualTime();

// A game on the headless platform with the real renderer painting into a 1920x1080 raster.
struct PaintedGame {
  explicit PaintedGame(int width = kWidth, int height = kHeight)
      : run(width, height), raster(width, height) {
    renderer.repaint_all(raster.view());
  }

  HeadlessGame run;
  Renderer renderer{run.canvas()};
  Raster raster;
};

// (b) Repainting one Running tick's damage. Every iteration plays one more tick (untimed)
// and times the repaint of what it damaged; ticks that put up or take down a flash repaint
// everything and are counted apart.
void RepaintTickDamage(benchmark::State& state) {
  PaintedGame scene;
  double pixels = 0, full = 0, regions = 0;
  const double surface = double(kWidth) * kHeight;
  for (auto _ : state) {
    scene.run.between_ticks();
    scene.run.tick();
    const auto start = Clock::now();
    const std::vector<Box> repainted = scene.renderer.repaint(scene.raster.view());
    state.SetIterationTime(seconds_since(start));
    const double a = area(repainted);
    pixels += a;
    regions += double(repainted.size());
    if (a >= surface) ++full;
  }
  state.counters["px_per_tick"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
  state.counters["regions_per_tick"] =
      benchmark::Counter(regions, benchmark::Counter::kAvgIterations);
  state.counters["full_repaints"] = full;
}
BENCHMARK(RepaintTickDamage)->UseManualTime();

// (b') The same at the game's pace: 16 ms of idling before each tick, as in the real event
// loop, so the repaint finds the caches as a real frame does (other processes run between).
void RepaintTickDamageAtTickRate(benchmark::State& state) {
  PaintedGame scene;
  double pixels = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Hovra2Player::TICK_MS));
    scene.run.between_ticks();
    scene.run.tick();
    const auto start = Clock::now();
    const std::vector<Box> repainted = scene.renderer.repaint(scene.raster.view());
    state.SetIterationTime(seconds_since(start));
    pixels += area(repainted);
  }
  state.counters["px_per_tick"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RepaintTickDamageAtTickRate)->UseManualTime()->Iterations(250);

// (b'') The same, each region painted into pixels of its own, packed one after another (as
// the full-screen window on X11 sends them); the first argument sleeps a tick between.
void RepaintTickDamagePacked(benchmark::State& state) {
  PaintedGame scene;
  std::vector<std::uint32_t> packed(std::size_t(kWidth) * kHeight);
  const bool paced = state.range(0) != 0;
  double pixels = 0;
  for (auto _ : state) {
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(Hovra2Player::TICK_MS));
    scene.run.between_ticks();
    scene.run.tick();
    const auto start = Clock::now();
    std::size_t used = 0;
    for (const Box& r : scene.renderer.take_regions()) {
      const int w = int(r.width()), h = int(r.height());
      scene.renderer.paint_region(r, {packed.data() + used, w, h, w * 4});
      used += std::size_t(w) * std::size_t(h);
      pixels += double(w) * h;
    }
    state.SetIterationTime(seconds_since(start));
  }
  state.counters["px_per_tick"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RepaintTickDamagePacked)->UseManualTime()->Arg(0);
BENCHMARK(RepaintTickDamagePacked)->UseManualTime()->Arg(1)->Iterations(250);

// What a tick repaints against what truly changes on the screen: the first 540 Running ticks
// of a game, as in the scene run, each frame compared pixel by pixel with the one before, on
// a screen of the arguments' size. Counts the pixels repainted and the pixels that differ.
void RepaintedVersusChanged(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  double repainted = 0, changed = 0, ticks = 0;
  for (auto _ : state) {
    PaintedGame scene(width, height);
    Raster before(width, height);
    double time = 0;
    for (int tick = 0; tick < 540; ++tick) {
      const PixelView now = scene.raster.view(), then = before.view();
      for (int y = 0; y < height; ++y) std::copy_n(&now.at(0, y), width, &then.at(0, y));
      scene.run.between_ticks();
      scene.run.tick();
      const auto start = Clock::now();
      repainted += area(scene.renderer.repaint(now));
      time += seconds_since(start);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
          changed += (now.at(x, y) ^ then.at(x, y)) & 0xFFFFFF ? 1 : 0;
      }
      ++ticks;
    }
    state.SetIterationTime(time / 540);
  }
  state.counters["px_repainted_per_tick"] = repainted / ticks;
  state.counters["px_changed_per_tick"] = changed / ticks;
  state.counters["repainted_per_changed"] = repainted / std::max(1.0, changed);
}
BENCHMARK(RepaintedVersusChanged)
    ->UseManualTime()
    ->Iterations(1)
    ->Args({1920, 1080})
    ->Args({3840, 2160});

// Plays a game on to a typical mid-game scene: birds, two pipe pairs, the score.
void play_on(PaintedGame& scene, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    scene.run.between_ticks();
    scene.run.tick();
    scene.renderer.repaint(scene.raster.view());
  }
}

// Times repainting the whole surface of `scene`, over and over.
void time_full_repaints(benchmark::State& state, PaintedGame& scene) {
  for (auto _ : state) {
    scene.run.canvas().damage_all();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(scene.renderer.repaint(scene.raster.view()));
    state.SetIterationTime(seconds_since(start));
  }
  state.counters["shapes"] = double(scene.run.canvas().shapes().size());
}

// (c) A full 1920x1080 repaint with a flash up: the white rectangle over everything.
void FullRepaintFlash(benchmark::State& state) {
  PaintedGame scene;
  play_on(scene, 1500);
  scene.run.game().flash_screen();  // its end is a timer that the virtual clock never reaches
  scene.renderer.repaint(scene.raster.view());
  time_full_repaints(state, scene);
}
BENCHMARK(FullRepaintFlash)->UseManualTime()->Unit(benchmark::kMillisecond);

// A full repaint of the same scene without a flash (a window exposed again), for comparison.
void FullRepaintScene(benchmark::State& state) {
  PaintedGame scene;
  play_on(scene, 1500);
  time_full_repaints(state, scene);
}
BENCHMARK(FullRepaintScene)->UseManualTime()->Unit(benchmark::kMillisecond);

// Showing a 1920x1080 scene in a window of the same size through draw_scaled, for
// reading a window's cost per frame if it presents that way.
void DrawScaledSameSize(benchmark::State& state) {
  Raster scene(kWidth, kHeight), window(kWidth, kHeight);
  for (auto _ : state) {
    const auto start = Clock::now();
    draw_scaled(scene.view(), window.view());
    state.SetIterationTime(seconds_since(start));
  }
}
BENCHMARK(DrawScaledSameSize)->UseManualTime()->Unit(benchmark::kMillisecond);

// What this machine charges a thread for waking from a 16-ms sleep, with nothing done: the
// floor under every thread that wakes once a tick (the game's loop, the X server, the sound
// device's thread). The time taken is the process's CPU time per wake-up.
void WakeUpCpu(benchmark::State& state) {
  for (auto _ : state) {
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(Hovra2Player::TICK_MS));
    state.SetIterationTime(double(std::clock() - before) / CLOCKS_PER_SEC);
  }
}
BENCHMARK(WakeUpCpu)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillop::bench

BENCHMARK_MAIN();
