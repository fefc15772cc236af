#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/raster.h"
#include "platform/cairo/renderer.h"
#include "platform/loop/timer_queue.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/sdl_keysyms.h"
#include "platform/sdl/sdl_window_icon.h"
#include "platform/system/os.h"
#ifdef QUILLOP_X11_PRESENTER
#include "platform/x11/x11_event_wait.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/x11_visual.h"
#endif

namespace quillop {
namespace {

using Clock = std::chrono::steady_clock;

// SDL waits for events in whole milliseconds and may wake a little late; this much before a
// timer is due the loop stops waiting for events and sleeps out the rest precisely instead.
constexpr auto kSleepMargin = std::chrono::milliseconds(2);
// How often a loop with nothing else to wake it looks for controllers plugged in.
constexpr int kControllerLookMs = 250;

// Whole pixels of `box`, within a w by h surface.
SDL_Rect pixel_rect(const Box& box, int w, int h) {
  const int x1 = std::clamp(static_cast<int>(std::floor(box.x1)), 0, w);
  const int y1 = std::clamp(static_cast<int>(std::floor(box.y1)), 0, h);
  const int x2 = std::clamp(static_cast<int>(std::ceil(box.x2)), 0, w);
  const int y2 = std::clamp(static_cast<int>(std::ceil(box.y2)), 0, h);
  return {x1, y1, x2 - x1, y2 - y1};
}

// Surfaces whose pixels are laid out as the scene's: 32 bits, 0x??RRGGBB.
bool same_layout_as_scene(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// Keeps a surface locked, where SDL asks for that, while its pixels are written directly.
class Locked {
 public:
  explicit Locked(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
    ok_ = !s_ || SDL_LockSurface(s_) == 0;
  }
  ~Locked() {
    if (s_ && ok_) SDL_UnlockSurface(s_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  SDL_Surface* s_;
  bool ok_;
};

// Whether SDL can paint into, and convert to, pixels of this format: any that it knows as
// red, green and blue, not a colour map's indices.
[[maybe_unused]] bool paintable(Uint32 format) {
  return format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format) &&
         SDL_BITSPERPIXEL(format) >= 15;
}

PixelView view_of(SDL_Surface* surface) {
  return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

}  // namespace

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  int screen_width = 0;
  int screen_height = 0;
  int screen_x = 0;  // where the screen starts on the desktop
  int screen_y = 0;

  Canvas* canvas = nullptr;
  std::unique_ptr<Renderer> renderer;
  // Images kept while the window does not show the scene pixel for pixel in its layout: the
  // scene, and the scaled picture when the window's pixels are laid out otherwise.
  std::unique_ptr<Raster> scene, scaled;
  SDL_Surface* scene_surface = nullptr;  // SDL's views of them, to convert from
  SDL_Surface* scaled_surface = nullptr;
  // The window surface the last frame went into, and its pixels' memory and size then.
  struct {
    const SDL_Surface* surface;
    const void* pixels;
    int w, h;
  } painted{};
  bool window_stale = false;  // the whole window needs the scene again
  bool shown = false;
  bool fullscreen = false;  // as last asked for, whether or not it has been applied yet
  bool fullscreen_pending = false;
#ifdef QUILLOP_X11_PRESENTER
  std::unique_ptr<X11Presenter> x11;  // the window's pixels straight to the X server
  std::unique_ptr<X11EventWait> x11_wait;
  Clock::time_point last_look{};  // when SDL was last asked for events
#endif
  std::function<void(const std::vector<Box>&)> on_present;

  std::function<void(const KeyEvent&)> on_key;
  SdlControllers controllers;
  TimerQueue timers;
  std::unique_ptr<os::PreciseWaits> waits;  // while run() runs
  bool running = false;

  ~Impl() {
#ifdef QUILLOP_X11_PRESENTER
    x11.reset();  // before the window it shows
#endif
    drop_images();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Waits for the next event, or until the next timer is due (then false).
  bool wait(SDL_Event* event) {
    if (timers.empty()) {
      // SDL notices a controller plugged in only when it is asked for events, and nothing
      // else wakes the title screen: it looks now and then while controllers are wanted.
      if (!controllers.started()) return SDL_WaitEvent(event) == 1;
      return SDL_WaitEventTimeout(event, kControllerLookMs) == 1;
    }
    const Clock::time_point deadline = *timers.next_deadline();
#ifdef QUILLOP_X11_PRESENTER
    if (x11_wait) {
      // Asking SDL for events goes through all its sources, several system calls each time,
      // which would nearly always find nothing: it is asked only when the X connection has
      // brought something, SDL holds events already, a controller's buttons are to be read,
      // or now and then for a controller plugged in.
      const Clock::time_point now = Clock::now();
      if (controllers.any() || x11_wait->queued() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
          now - last_look >= std::chrono::milliseconds(kControllerLookMs)) {
        last_look = now;
        if (SDL_PollEvent(event)) return true;
      }
      for (;;) {
        if (!x11_wait->until(deadline)) return false;
        last_look = Clock::now();
        if (SDL_PollEvent(event)) return true;
      }
    }
#endif
    const auto left = deadline - Clock::now();
    if (left > kSleepMargin) {
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(left - kSleepMargin / 2);
      if (SDL_WaitEventTimeout(event, static_cast<int>(ms.count())) == 1) return true;
    }
    // Never busy, and never early.
    waits->sleep_until(deadline);
    return false;
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: running = false; break;
      case SDL_KEYDOWN: {
        // Held keys repeat, and every repeat is a press of its own.
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_UNKNOWN) key = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
        // F11 switches full-screen on and off, once a press however long it is held; for the
        // game it is a key like any other.
        if (key == SDLK_F11 && !event.key.repeat) set_fullscreen(!fullscreen);
        press(keysym_name(key, event.key.keysym.mod));
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
        // A controller's buttons are the keys they stand for, under the same rules.
        if (const char* key = controllers.key_for(event)) press(key);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: running = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED: window_stale = true; break;
          default: break;
        }
        break;
      default: break;
    }
  }

  void press(std::string keysym) {
    if (on_key) on_key(KeyEvent{std::move(keysym)});
  }

  void set_fullscreen(bool on) {
    fullscreen = on;
    if (on && !shown) {
      fullscreen_pending = true;  // the borderless screen-sized window stands in until then
    } else if (on) {
      // Back to the borderless screen-sized window the game starts in, then full-screen:
      // where no window manager takes up the request, the first is what the player sees.
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, screen_x, screen_y);
      SDL_SetWindowSize(window, screen_width, screen_height);
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      fullscreen_pending = false;
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowResizable(window, SDL_TRUE);
      SDL_SetWindowSize(window, screen_width * 3 / 4, screen_height * 3 / 4);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // Nothing to point at in the game: the pointer only shows where there is a desktop around.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    window_stale = true;
  }

  // Repaints what the canvas has damaged and pushes just the window pixels that changed to
  // the screen. When the window shows the scene pixel for pixel (full-screen) in the scene's
  // own pixel layout, the renderer paints straight into the window's pixels; otherwise the
  // scene is kept in an image of its own, and what changed there is scaled (or converted)
  // into the window.
  void present() {
    if (!renderer || (!canvas->has_damage() && !window_stale)) return;
#ifdef QUILLOP_X11_PRESENTER
    if (x11 && present_packed()) return;
#endif
    SDL_Surface* surface = window_surface();  // re-made after a resize
    if (!surface) return;  // nowhere to draw for now; the next exposure repaints all
    // A surface SDL has just made holds nothing of the last frame.
    if (surface != painted.surface || surface->pixels != painted.pixels ||
        surface->w != painted.w || surface->h != painted.h)
      window_stale = true;
    const bool direct = surface->w == canvas->width() && surface->h == canvas->height() &&
                        same_layout_as_scene(surface);
    const std::vector<Box> changed = direct ? paint_direct(surface) : paint_from_scene(surface);
    painted = {surface, surface->pixels, surface->w, surface->h};
    window_stale = false;

    std::vector<SDL_Rect> rects;
    for (const Box& box : changed) {
      const SDL_Rect r = pixel_rect(box, surface->w, surface->h);
      if (r.w > 0 && r.h > 0) rects.push_back(r);
    }
    if (!rects.empty()) update_window(rects);
  }

#ifdef QUILLOP_X11_PRESENTER
  // Full-screen on X11: each region is painted into shared memory of its own and sent from
  // there, so that neither the game nor the X server walks the window's far-apart rows
  // twice a frame. False (nothing done) where the window does not show the scene pixel for
  // pixel, or no memory could be shared.
  bool present_packed() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != canvas->width() || h != canvas->height()) return false;
    const std::vector<Box> regions = renderer->take_regions(window_stale);
    // Images kept for scaling, and whatever the window's own pixels held, fall out of date.
    drop_images();
    painted = {};
    window_stale = true;  // until this frame is out
    std::vector<SDL_Rect> rects;
    for (const Box& box : regions) {
      const SDL_Rect r = pixel_rect(box, w, h);
      if (r.w > 0 && r.h > 0) rects.push_back(r);
    }
    std::vector<std::uint32_t*> pixels(rects.size());
    if (!x11->pack(rects.data(), int(rects.size()), pixels.data())) return false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const SDL_Rect& r = rects[i];
      const Box region{double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)};
      if (!renderer->paint_region(region, {pixels[i], r.w, r.h, r.w * 4})) return false;
    }
    window_stale = false;
    if (rects.empty()) return true;
    x11->present_packed(rects.data(), int(rects.size()));
    report(rects);
    return true;
  }
#endif

  // Paints the damage into the window's own pixels; returns the regions painted.
  std::vector<Box> paint_direct(SDL_Surface* surface) {
    // The damage goes into the window, so images kept for scaling would fall out of date.
    drop_images();
    const Locked pixels(surface);
    if (!pixels) return {};
    const PixelView view = view_of(surface);
    if (!window_stale) return renderer->repaint(view);
    renderer->repaint_all(view);
    return {whole(view.width, view.height)};
  }

  // Paints the damage into the scene's own image and brings the window's pixels that show
  // it up to date; returns those.
  std::vector<Box> paint_from_scene(SDL_Surface* surface) {
    std::vector<Box> regions;
    if (!scene) {
      scene = std::make_unique<Raster>(canvas->width(), canvas->height());
      scene_surface = surface_of(*scene);
      renderer->repaint_all(scene->view());
      window_stale = true;
    } else {
      regions = renderer->repaint(scene->view());
    }
    if (regions.empty() && !window_stale) return {};
    const Box all = whole(surface->w, surface->h);
    if (surface->w == canvas->width() && surface->h == canvas->height()) {
      // Pixel for pixel, in another pixel format: SDL converts what changed.
      if (window_stale) regions = {all};
      for (const Box& box : regions) blit(scene_surface, box, surface);
      return regions;
    }
    if (same_layout_as_scene(surface)) {
      const Locked pixels(surface);
      return pixels ? scale(scene->view(), view_of(surface), regions) : std::vector<Box>{};
    }
    // Scaled, in another pixel format: scaled into an image of the window's size, from which
    // SDL converts what changed.
    if (!scaled || scaled->width() != surface->w || scaled->height() != surface->h) {
      if (scaled_surface) SDL_FreeSurface(scaled_surface);
      scaled = std::make_unique<Raster>(surface->w, surface->h);
      scaled_surface = surface_of(*scaled);
      window_stale = true;
    }
    const std::vector<Box> changed = scale(scene->view(), scaled->view(), regions);
    for (const Box& box : changed) blit(scaled_surface, box, surface);
    return changed;
  }

  // The pixels of the window to draw into: the X server's shared image where there is one,
  // else SDL's window surface.
  SDL_Surface* window_surface() {
#ifdef QUILLOP_X11_PRESENTER
    if (x11) {
      if (SDL_Surface* surface = x11->surface()) return surface;
      x11.reset();  // no more memory to share: SDL's surface from here on
      window_stale = true;
    }
#endif
    return SDL_GetWindowSurface(window);
  }

  // Shows these rectangles of window_surface() on the screen.
  void update_window(const std::vector<SDL_Rect>& rects) {
#ifdef QUILLOP_X11_PRESENTER
    if (x11) {
      x11->present(rects.data(), static_cast<int>(rects.size()));
    } else
#endif
    {
      SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }
    report(rects);
  }

  void report(const std::vector<SDL_Rect>& rects) const {
    if (!on_present) return;
    std::vector<Box> boxes;
    for (const SDL_Rect& r : rects)
      boxes.push_back({double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)});
    on_present(boxes);
  }

  // The scene's changed regions scaled into the window; all of it when the window is stale.
  std::vector<Box> scale(PixelView from, PixelView to, const std::vector<Box>& regions) const {
    if (!window_stale) return Renderer::draw_scaled(from, to, regions);
    Renderer::draw_scaled(from, to);
    return {whole(to.width, to.height)};
  }

  static Box whole(int w, int h) {
    return {0, 0, double(w), double(h)};
  }

  // An SDL surface over a raster's pixels, copied from as they are.
  static SDL_Surface* surface_of(Raster& raster) {
    const PixelView v = raster.view();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(v.pixels, v.width, v.height, 32, v.stride,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
  }

  static void blit(SDL_Surface* from, const Box& box, SDL_Surface* to) {
    if (!from) return;
    SDL_Rect source = pixel_rect(box, from->w, from->h), target = source;
    SDL_BlitSurface(from, &source, to, &target);
  }

  void drop_images() {
    if (scene_surface) SDL_FreeSurface(scene_surface);
    if (scaled_surface) SDL_FreeSurface(scaled_surface);
    scene_surface = scaled_surface = nullptr;
    scene.reset();
    scaled.reset();
  }

  // The game's window, borderless over the whole screen (how the first frame shows, before
  // full-screen), not shown yet.
  bool create_window(std::string* problem) {
    window = SDL_CreateWindow("QUILLOP", screen_x, screen_y, screen_width, screen_height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!window) {
      if (problem) *problem = std::string("cannot create the game's window: ") + SDL_GetError();
      return false;
    }
    set_window_icon(window);
    // Keys are keys here, not text: no input method should take them.
    SDL_StopTextInput();
    return true;
  }

  // Full-screen asked for before the window was first shown waits until the first frame is
  // on screen: without a window manager to answer, SDL waits up to 100 ms over the switch,
  // and the title should not wait with it.
  void apply_pending_fullscreen() {
    if (!fullscreen_pending) return;
    fullscreen_pending = false;
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    window_stale = true;
  }
};

std::unique_ptr<SdlWindow> SdlWindow::open(std::string* problem) {
  // Only a real desktop will do (see os::video_drivers); SDL_VIDEODRIVER in the environment
  // still picks any driver.
  const std::string drivers = os::video_drivers();
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  os::declare_dpi_aware();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (problem)
      *problem = std::string("cannot open a display: ") + SDL_GetError() + os::display_context();
    return nullptr;
  }
  const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  // On X11, draw into plain shared memory rather than through an OpenGL texture: the game
  // changes a few small regions a frame, which X copies for next to nothing, while the
  // texture path re-uploads the whole screen every frame (without a GPU, in software; 22 ms
  // of CPU a tick against 0.9 ms, measured). Other drivers keep SDL's choice: Wayland's, for
  // one, has no plain framebuffer.
  if (x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto impl = std::make_unique<Impl>();
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    if (problem) *problem = std::string("cannot tell the screen's size: ") + SDL_GetError();
    return nullptr;
  }
  impl->screen_width = mode.w;
  impl->screen_height = mode.h;
  SDL_Rect bounds{0, 0, mode.w, mode.h};
  SDL_GetDisplayBounds(0, &bounds);
  impl->screen_x = bounds.x;
  impl->screen_y = bounds.y;
  if (!impl->create_window(problem)) return nullptr;
  // Controllers are looked for here, which takes about a millisecond, rather than once the
  // loop runs, where it would hold up the first timers; those plugged in already arrive as
  // the loop's first events.
  impl->controllers.start();
#ifdef QUILLOP_X11_PRESENTER
  // SDL paints only windows whose pixels it has a format for: not those of a 30-bit screen's
  // own visual, say. A 32-bit visual of the same screen takes the game's pixels as they are,
  // and the X server shows them at the screen's depth.
  if (x11 && !paintable(SDL_GetWindowPixelFormat(impl->window))) {
    if (const unsigned long visual = x11_paintable_visual(impl->window)) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
      SDL_DestroyWindow(impl->window);
      impl->window = nullptr;
      if (!impl->create_window(problem)) return nullptr;
    }
  }
  // QUILLOP_X11=0 leaves the window wholly to SDL, for comparing the two.
  const char* presenter = std::getenv("QUILLOP_X11");
  if (x11 && !(presenter && std::strcmp(presenter, "0") == 0)) {
    impl->x11 = X11Presenter::open(impl->window);
    impl->x11_wait = X11EventWait::open(impl->window);
  }
  if (!impl->x11)
#endif
  {
    // A window nothing can be drawn on would stay black while the game went on unseen.
    if (!SDL_GetWindowSurface(impl->window)) {
      if (problem) *problem = std::string("cannot draw on this screen: ") + SDL_GetError();
      return nullptr;
    }
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

void SdlWindow::set_fullscreen(bool on) {
  impl_->set_fullscreen(on);
}

int SdlWindow::screen_width() const {
  return impl_->screen_width;
}
int SdlWindow::screen_height() const {
  return impl_->screen_height;
}

void SdlWindow::show(Canvas& canvas) {
  Impl& w = *impl_;
  w.drop_images();
  w.renderer.reset();
  w.canvas = &canvas;
  w.renderer = std::make_unique<Renderer>(canvas);
  canvas.damage_all();
  w.window_stale = true;
  w.shown = true;
  SDL_ShowWindow(w.window);
  SDL_RaiseWindow(w.window);
}

void SdlWindow::on_present(std::function<void(const std::vector<Box>&)> hook) {
  impl_->on_present = std::move(hook);
}

void SdlWindow::on_key_press(std::function<void(const KeyEvent&)> handler) {
  impl_->on_key = std::move(handler);
}

TimerId SdlWindow::after(int ms, std::function<void()> fire) {
  return impl_->timers.add(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)),
                           std::move(fire));
}

void SdlWindow::after_cancel(TimerId id) {
  impl_->timers.cancel(id);
}

void SdlWindow::close() {
  impl_->running = false;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void SdlWindow::run() {
  Impl& w = *impl_;
  w.waits = std::make_unique<os::PreciseWaits>();
  w.running = true;
  w.present();
  w.apply_pending_fullscreen();
  while (w.running) {
    SDL_Event event;
    // Woken by an event, the loop takes all that came; woken by a timer, it goes straight to
    // it: nothing has come since the wait began, and one more look would cost a pass through
    // all of SDL's event sources for nothing.
    if (w.wait(&event)) {
      w.handle(event);
      while (w.running && SDL_PollEvent(&event)) w.handle(event);
    }
    if (!w.running) break;
    w.timers.fire_due(Clock::now());
    if (!w.running) break;
    w.present();
  }
}

}  // namespace quillop
