// The scene run: the real program's window (SdlWindow, full-screen) and game, flown by the
// autopilot for 540 tick periods of Running play, then closed. Prints one line of figures:
//
//   tick period median / p99 / min, the game's and the X server's CPU time over the run (per
//   tick and per second), the pixels the window reports it pushed per tick, CPU time and
//   wake-ups per second of the main thread and of the others (the sound device's), the game's
//   peak resident memory, and the time from the process's start to its first frame on the
//   screen.
//
// Meant to be started by scene_run.sh, which provides the X server and tells this program
// its process id (QUILLOP_XSERVER_PID) and the moment it launched it (QUILLOP_LAUNCH_NS,
// CLOCK_REALTIME nanoseconds). Exits 0 with the line, or 1 with a reason on stderr.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/autopilot.h"
#include "bench/timed_window.h"
#include "main/window_parts.h"
#include "platform/present/presenter.h"
#include "platform/sdl/sdl_tones.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/system_devices.h"
#include "shell/hovra2_player.h"

#ifdef QUILLOP_SCENE_RUN_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using namespace quillop;
using Clock = std::chrono::steady_clock;

constexpr int kPeriods = 540;

// CLOCK_REALTIME in nanoseconds, as `date +%s%N` tells it.
long long realtime_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Fields of /proc/<pid>/stat, from the third (the state) on; the name before may hold spaces.
std::vector<std::string> stat_fields(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  const auto close = all.rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream rest(all.substr(close + 1));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// User plus system CPU seconds of a process ("self" or a pid) so far, from its CPU-time
// clock (to the nanosecond; /proc counts in 10-ms clock ticks, which moves a run's figure by
// a few hundredths of a millisecond per tick); negative if it cannot be read.
double cpu_seconds(const std::string& pid) {
  clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
  if (pid != "self" && clock_getcpuclockid(pid_t(std::stol(pid)), &clock) != 0) return -1;
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return -1;
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// When this process started, as CLOCK_REALTIME nanoseconds: what the launcher said, else
// the kernel's start time (to the clock tick).
long long process_start_ns() {
  if (const char* s = std::getenv("QUILLOP_LAUNCH_NS")) return std::atoll(s);
  const auto f = stat_fields("self");
  std::ifstream uptime("/proc/uptime");
  double now_since_boot = 0;
  if (f.size() < 20 || !(uptime >> now_since_boot)) return realtime_ns();
  const double since_boot = double(std::stoll(f[19])) / double(sysconf(_SC_CLK_TCK));
  return realtime_ns() - (long long)((now_since_boot - since_boot) * 1e9);
}

// How often each thread of this process has gone to sleep so far (voluntary context
// switches) and the CPU time it has used, the main thread's apart from all the others'.
struct Threads {
  long main_sleeps = 0, other_sleeps = 0;
  double main_cpu = 0, other_cpu = 0;
};
Threads threads_now() {
  Threads t;
  const std::string self = std::to_string(getpid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const bool main = task.path().filename() == self;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) != 0) continue;
      (main ? t.main_sleeps : t.other_sleeps) += std::stol(line.substr(line.find(':') + 1));
    }
  }
  // Called on the main thread: its own clock, and the rest of the process's.
  timespec own{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
  t.main_cpu = double(own.tv_sec) + double(own.tv_nsec) / 1e9;
  t.other_cpu = std::max(0.0, cpu_seconds("self") - t.main_cpu);
  return t;
}

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string want = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(want, 0) == 0) return std::stol(line.substr(want.size()));
  }
  return -1;
}

// Watches the screen from a connection of its own until the pixel at (8, 8) shows the sky,
// the background of every frame the game draws; records that moment.
class FirstFrameWatch {
 public:
  FirstFrameWatch() = default;
  FirstFrameWatch(const FirstFrameWatch&) = delete;
  FirstFrameWatch& operator=(const FirstFrameWatch&) = delete;
  ~FirstFrameWatch() { stop(); }

  // A window out of full-screen is centred, 3/4 of the screen: watched near its top left.
  void start(bool windowed) {
#ifdef QUILLOP_SCENE_RUN_X11
    thread_ = std::thread([this, windowed] { watch(windowed); });
#endif
  }
  // CLOCK_REALTIME nanoseconds of the first frame seen, or 0.
  long long seen_ns() const {
    return seen_ns_.load();
  }
  // Stops looking, without waiting for the thread: its X requests must not count as the game's.
  void give_up() {
    stop_ = true;
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
#ifdef QUILLOP_SCENE_RUN_X11
  // A pixel's colour as 0xRRGGBB, whatever the screen's depth.
  static std::uint32_t rgb_of(const XImage* image, unsigned long pixel) {
    std::uint32_t rgb = 0;
    for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
      if (!mask) return 0;
      const int shift = std::countr_zero(mask);
      const unsigned long top = mask >> shift;
      rgb = (rgb << 8) | std::uint32_t((((pixel & mask) >> shift) * 255 + top / 2) / top);
    }
    return rgb;
  }

  // Close enough for a screen of 5 or 6 bits a channel.
  static bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    }
    return true;
  }

  void watch(bool windowed) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const ::Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    const int x = windowed ? DisplayWidth(display, screen) / 8 + 8 : 8;
    const int y = windowed ? DisplayHeight(display, screen) / 8 + 8 : 8;
    const std::uint32_t sky = palette::skyblue.rgb();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!stop_ && Clock::now() < deadline) {
      XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
      const long long at = realtime_ns();
      if (image) {
        const std::uint32_t pixel = rgb_of(image, XGetPixel(image, 0, 0));
        XDestroyImage(image);
        if (near(pixel, sky)) {
          seen_ns_ = at;
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XCloseDisplay(display);
  }
#endif
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> seen_ns_{0};
};

// Whether an environment variable is set to anything but "" or "0".
bool flag(const char* name) {
  const char* value = std::getenv(name);
  return value && *value && std::string(value) != "0";
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t rank = std::size_t(std::max(1.0, std::ceil(p / 100.0 * double(v.size()))));
  return v[std::min(rank, v.size()) - 1];
}

int fail(const std::string& why) {
  std::fprintf(stderr, "scene_run: %s\n", why.c_str());
  return 1;
}

// The span of whole tick cycles (tick, frame, wait) that instruction counts cover, for
// tick_instructions.sh: from the first Running tick's start to the start of the tick after
// the last period. Under callgrind (started with --collect-atstart=no) collection is on
// within it; QUILLOP_SCENE_MARK, when set, is a command run at both ends, given "start" or
// "end", before collection starts and after it stops (the script zeroes and dumps the X
// server's counts there). Outside valgrind only the command runs.
class CountedSpan {
 public:
  void start() {
    mark("start");
    CALLGRIND_TOGGLE_COLLECT;
    on_ = true;
  }
  void end() {
    if (!on_) return;
    CALLGRIND_TOGGLE_COLLECT;
    on_ = false;
    mark("end");
  }
  bool on() const { return on_; }

 private:
  static void mark(const char* what) {
    const char* command = std::getenv("QUILLOP_SCENE_MARK");
    if (!command || !*command) return;
    const std::string line = std::string(command) + " " + what;
    if (std::system(line.c_str()) != 0)
      std::fprintf(stderr, "scene_run: %s failed\n", line.c_str());
  }
  bool on_ = false;
};

}  // namespace

int main() {
  const long long launched_ns = process_start_ns();
#ifdef QUILLOP_SCENE_RUN_X11
  // The watch below talks to the X server from a thread of its own.
  XInitThreads();
#endif
  FirstFrameWatch first_frame;
  // With QUILLOP_SCENE_WINDOWED set the game plays in the window Escape gives, scaled.
  const bool windowed = flag("QUILLOP_SCENE_WINDOWED");
  first_frame.start(windowed);

  // With QUILLOP_SCENE_PHASES set, the start-up's phases are told on stderr.
  const bool phases = std::getenv("QUILLOP_SCENE_PHASES") != nullptr;
  const auto phase = [&](const char* what) {
    if (phases)
      std::fprintf(stderr, "phase %-28s %7.1f ms\n", what,
                   double(realtime_ns() - launched_ns) / 1e6);
  };
  phase("main");
  std::string problem;
  if (!check_renderer(&problem)) return fail(problem);
  phase("fonts checked");
  std::unique_ptr<SdlWindow> window = SdlWindow::open(&problem);
  if (!window) return fail(problem);
  if (!join_window_parts(*window, Hovra2Player::text_fonts(), &problem)) return fail(problem);
  phase("window open");
  bench::TimedWindow timed(*window, Hovra2Player::TICK_MS);

  SystemThreads threads;
  SystemRandom random;
  SdlTones& tones = SdlTones::shared();
  Hovra2Player game(timed, Devices{tones, threads, random});
  phase("game constructed");
  tones.open();
  phase("sound open");

  const std::string xserver =
      std::getenv("QUILLOP_XSERVER_PID") ? std::getenv("QUILLOP_XSERVER_PID") : "";
  bench::Autopilot pilot;
  std::vector<double> periods_ms;
  int running_ticks = 0;
  // What the window pushed to the screen after each Running tick, as it reports it; frames of
  // the whole window (the full-screen switch exposes it once) are counted apart.
  double pushed = 0;
  int whole_frames = 0;
  bool tick_presents = false;
  window->presenter()->on_present([&](const std::vector<Box>& rects) {
    if (!tick_presents) return;
    tick_presents = false;
    double area = 0;
    for (const Box& r : rects) area += r.width() * r.height();
    if (area >= double(game.canvas.width()) * game.canvas.height()) {
      ++whole_frames;
    } else {
      pushed += area;
    }
  });
  Clock::time_point last_start{};
  bool last_was_running = false;
  bool done = false;
  int restarts = 0;
  // With QUILLOP_SCENE_IDLE set the game is never started: the ticks of a field waiting for W
  // measure what the event loop costs by itself.
  const bool idle = flag("QUILLOP_SCENE_IDLE");
  double game_cpu0 = 0, xserver_cpu0 = 0;
  Clock::time_point first_start{};
  Threads threads0;
  CountedSpan span;
  int span_ticks = 0, span_running = 0;

  timed.on_tick_start = [&](Clock::time_point start) {
    if (done) return;
    // Idle: the game waits for W, its ticks fire and change nothing.
    const bool is_running = idle ? (!game.intro && !game.started) : bench::running(game);
    if (is_running && last_was_running) {
      periods_ms.push_back(std::chrono::duration<double, std::milli>(start - last_start).count());
      // Whole cycles only: this tick's start closes the last.
      if (int(periods_ms.size()) >= kPeriods) span.end();
    }
    if (is_running && periods_ms.empty() && !last_was_running) {
      game_cpu0 = cpu_seconds("self");
      xserver_cpu0 = xserver.empty() ? 0 : cpu_seconds(xserver);
      first_start = start;
      // From here on its X requests would count as the game's.
      first_frame.give_up();
      threads0 = threads_now();
      span.start();
    }
    if (span.on()) {
      ++span_ticks;
      span_running += is_running;
    }
    last_was_running = is_running;
    last_start = start;
  };

  timed.on_tick_end = [&] {
    if (done) return;
    if (last_was_running) ++running_ticks;
    tick_presents = last_was_running && !done;
    if (idle) {
      // Nothing to fly.
    } else if (!game.p1_alive && !game.p2_alive && game.started) {
      // Both birds down: a fresh game, as a player would start one.
      ++restarts;
      game.key_press(KeyEvent{"space"});
      game.key_press(KeyEvent{"w"});
      last_was_running = false;
      return;
    } else {
      pilot.steer(game);
    }
    if (int(periods_ms.size()) < kPeriods) return;

    done = true;
    const double game_cpu = cpu_seconds("self") - game_cpu0;
    const double xserver_cpu = xserver.empty() ? -1 : cpu_seconds(xserver) - xserver_cpu0;
    const long long seen = first_frame.seen_ns();
    const double first_ms = seen ? double(seen - launched_ns) / 1e6 : -1;
    const double per_tick_ms = (game_cpu + std::max(0.0, xserver_cpu)) * 1000 / kPeriods;
    const double seconds = std::chrono::duration<double>(last_start - first_start).count();
    const double per_second_ms = (game_cpu + std::max(0.0, xserver_cpu)) * 1000 / seconds;
    const Threads threads = threads_now();
    char xserver_text[32] = "n/a";
    if (xserver_cpu >= 0) std::snprintf(xserver_text, sizeof xserver_text, "%.2f", xserver_cpu);
    std::printf(
        "scene_run: %d periods%s, tick period median %.3f / p99 %.3f / min %.3f / max %.3f ms; "
        "cpu game %.2f s + X server %s s = %.3f ms/tick (%.1f ms/s); pushed %.0f px/tick "
        "(%d whole frames apart); main thread %.1f ms/s, %.0f wake-ups/s; others %.1f ms/s, "
        "%.0f "
        "wake-ups/s; "
        "peak rss %.1f MB; first frame %.0f ms after start; %d restarts\n",
        kPeriods,
        idle       ? " (idle)"
        : windowed ? " (windowed)"
                   : "",
        percentile(periods_ms, 50), percentile(periods_ms, 99),
        *std::min_element(periods_ms.begin(), periods_ms.end()),
        *std::max_element(periods_ms.begin(), periods_ms.end()), game_cpu, xserver_text,
        per_tick_ms, per_second_ms, pushed / std::max(1, running_ticks - whole_frames),
        whole_frames, (threads.main_cpu - threads0.main_cpu) * 1000 / seconds,
        double(threads.main_sleeps - threads0.main_sleeps) / seconds,
        (threads.other_cpu - threads0.other_cpu) * 1000 / seconds,
        double(threads.other_sleeps - threads0.other_sleeps) / seconds,
        double(status_kib("VmHWM")) / 1024.0, first_ms, restarts);
    std::printf("scene_run: counted span %d ticks, %d Running\n", span_ticks, span_running);
    std::fflush(stdout);

    // Close the window as its owner would; should the loop not notice, leave anyway.
    window->close();
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      std::fflush(stdout);
      std::_Exit(0);
    }).detach();
  };

  // Leave the title screen and start at once; from here on the autopilot flies.
  game.key_press(KeyEvent{"a"});
  if (windowed) game.key_press(KeyEvent{"Escape"});
  if (!idle) game.key_press(KeyEvent{"w"});

  phase("event loop starts");
  window->run();
  first_frame.stop();
  if (phases && first_frame.seen_ns()) {
    std::fprintf(stderr, "phase %-28s %7.1f ms\n", "first frame seen",
                 double(first_frame.seen_ns() - launched_ns) / 1e6);
  }
  tones.close();
  if (!done) return fail("the window closed before the run ended");
  // As the game itself does: leave the window to the system rather than wait for SDL to take
  // it out of full-screen.
  std::fflush(nullptr);
  std::_Exit(0);
}
