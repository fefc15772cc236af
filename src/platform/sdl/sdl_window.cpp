// The real window on SDL2: creation, the screen's size, full-screen through SdlFullscreen,
// keys and controllers, the icon, and the frame after each pass of the loop. See sdl_window.h.
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/api/canvas.h"
#include "platform/input/touch_halves.h"
#include "platform/keys/fullscreen_key.h"
#include "platform/present/presenter.h"
#include "platform/raster/raster_renderer.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/sdl_event_loop.h"
#include "platform/sdl/sdl_event_queue.h"
#include "platform/sdl/sdl_event_wait.h"
#include "platform/sdl/sdl_fullscreen.h"
#include "platform/sdl/sdl_keysyms.h"
#include "platform/system/os.h"

namespace quillop {
namespace {

// The icon a task bar or window switcher shows: `size` by `size` pixels 0xAARRGGBB, row by
// row, straight alpha.
void set_window_icon(SDL_Window* window, const std::uint32_t* pixels, int size) {
  // SDL reads the pixels, never writes them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;                // the desktop's own icon stands in: nothing the player needs
  SDL_SetWindowIcon(window, icon);  // SDL keeps a copy of its own
  SDL_FreeSurface(icon);
}

}  // namespace

struct SdlWindow::Impl {
  explicit Impl(bool windowed_start) : fullscreen(windowed_start) {}

  SDL_Window* window = nullptr;
  int screen_width = 0;
  int screen_height = 0;
  int screen_x = 0;  // where the screen starts on the desktop
  int screen_y = 0;

  SdlFullscreen fullscreen;
  SdlControllers controllers;
  TouchHalves fingers;
  // Made after the controllers, which the queue looks at.
  SdlEventQueue events{controllers};
  SdlEventLoop loop{events, std::make_unique<SdlEventWait>(events)};
  std::unique_ptr<Presenter> presenter;
  RendererFactory renderers;
  Canvas* canvas = nullptr;
  std::unique_ptr<RasterRenderer> renderer;
  std::vector<std::uint32_t> icon;  // size by size pixels, or none
  int icon_size = 0;
  std::function<void(const KeyEvent&)> on_key;
  bool stale = false;  // the whole window needs the scene again

  ~Impl() {
    presenter.reset();  // before the window it shows
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: loop.stop(); break;
      case SDL_KEYDOWN: {
        // Held keys repeat, and every repeat is a press of its own.
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_UNKNOWN) key = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
        std::string keysym = keysym_name(key, event.key.keysym.mod);
        if (switches_fullscreen(keysym, event.key.repeat != 0)) fullscreen.toggle();
        press(std::move(keysym));
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
        // A controller's buttons are the keys they stand for, under the same rules.
        if (const char* key = controllers.key_for(event)) press(key);
        break;
      case SDL_FINGERDOWN:
        // A finger is the key of the window's half it lands on, once however long it is held.
        if (const char* key = fingers.down(finger_of(event), event.tfinger.x)) press(key);
        break;
      case SDL_FINGERUP: fingers.up(finger_of(event)); break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: loop.stop(); break;
          // The ends of the fingers down may go elsewhere now.
          case SDL_WINDOWEVENT_FOCUS_LOST: fingers.lift_all(); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED: stale = true; break;
          default: break;
        }
        break;
      default: break;
    }
  }

  static Finger finger_of(const SDL_Event& event) {
    return {static_cast<std::int64_t>(event.tfinger.touchId),
            static_cast<std::int64_t>(event.tfinger.fingerId)};
  }

  void press(std::string keysym) {
    if (on_key) on_key(KeyEvent{std::move(keysym)});
  }

  // After each pass: the canvas's damage to the screen, then a full-screen switch that
  // waited for the first frame.
  void frame() {
    if (fullscreen.take_changed()) stale = true;
    if (renderer && presenter && (stale || canvas->has_damage())) {
      presenter->present(*renderer, *canvas, stale);
      stale = false;
    }
    fullscreen.after_frame();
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
    fullscreen.set_window(window);
    if (icon_size > 0) set_window_icon(window, icon.data(), icon_size);
    // Keys are keys here, not text: no input method should take them.
    SDL_StopTextInput();
    return true;
  }
};

std::unique_ptr<SdlWindow> SdlWindow::open(bool windowed_start, std::string* problem) {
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
  // On X11, draw into plain memory rather than through an OpenGL texture: the game changes a
  // few small regions a frame, which X copies for next to nothing, while the texture path
  // re-uploads the whole screen every frame (without a GPU, in software; 22 ms of CPU a tick
  // against 0.9 ms, measured). Other drivers keep SDL's choice: Wayland's, for one, has no
  // plain framebuffer.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto impl = std::make_unique<Impl>(windowed_start);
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
  impl->fullscreen.set_screen(bounds.x, bounds.y, mode.w, mode.h);
  if (!impl->create_window(problem)) return nullptr;
  // Controllers are looked for here, which takes about a millisecond, rather than once the
  // loop runs, where it would hold up the first timers; those plugged in already arrive as
  // the loop's first events.
  impl->controllers.start();
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

void SdlWindow::use(std::unique_ptr<Presenter> presenter, RendererFactory renderers) {
  impl_->presenter = std::move(presenter);
  impl_->renderers = std::move(renderers);
}

void SdlWindow::use(std::unique_ptr<EventWait> wait) {
  impl_->loop.set_wait(std::move(wait));
}

void SdlWindow::set_icon(std::vector<std::uint32_t> pixels, int size) {
  if (pixels.size() != std::size_t(size) * std::size_t(size)) return;
  impl_->icon = std::move(pixels);
  impl_->icon_size = size;
  set_window_icon(impl_->window, impl_->icon.data(), size);
}

bool SdlWindow::use_x11_visual(unsigned long visual, std::string* problem) {
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
  SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
  return impl_->create_window(problem);
}

void SdlWindow::set_fullscreen(bool on) {
  impl_->fullscreen.request(on);
}

bool SdlWindow::fullscreen() const {
  return impl_->fullscreen.wanted();
}

int SdlWindow::screen_width() const {
  return impl_->screen_width;
}
int SdlWindow::screen_height() const {
  return impl_->screen_height;
}

void SdlWindow::show(Canvas& canvas) {
  Impl& w = *impl_;
  w.renderer.reset();
  w.canvas = &canvas;
  if (w.renderers) w.renderer = w.renderers(canvas);
  canvas.damage_all();
  w.stale = true;
  SDL_ShowWindow(w.window);
  SDL_RaiseWindow(w.window);
}

void SdlWindow::on_key_press(std::function<void(const KeyEvent&)> handler) {
  impl_->on_key = std::move(handler);
}

TimerId SdlWindow::after(int ms, std::function<void()> fire) {
  return impl_->loop.after(ms, std::move(fire));
}

void SdlWindow::after_cancel(TimerId id) {
  impl_->loop.cancel(id);
}

void SdlWindow::close() {
  impl_->loop.stop();
}

void SdlWindow::run() {
  Impl& w = *impl_;
  w.loop.run([&w](const SDL_Event& event) { w.handle(event); }, [&w] { w.frame(); });
}

SDL_Window* SdlWindow::sdl_window() const {
  return impl_->window;
}

EventQueue& SdlWindow::events() const {
  return impl_->events;
}

Presenter* SdlWindow::presenter() const {
  return impl_->presenter.get();
}

std::string SdlWindow::describe() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string("video ") + (driver ? driver : "none") + ", presenter " +
         (impl_->presenter ? impl_->presenter->name() : "none") + ", wait " +
         impl_->loop.wait().name();
}

}  // namespace quillop
