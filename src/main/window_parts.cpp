// Joins the desktop window with what draws it and what it waits on; see window_parts.h.
// Which presenter and wait serve is decided here, in this order:
//  - on an X server, in a build with X11: the window's pixels sent through shared memory and
//    the loop's wait on the X connection (QUILLOP_X11=0 in the environment leaves them out,
//    to compare the two), each handed the window's X handles and what it needs of SDL's
//    window through the interfaces of platform/present, never SDL itself;
//  - anywhere else (Windows, Wayland, a build without X11), or where shared memory fails at
//    once: SDL's own framebuffer, and SDL's wait, which the window starts with.
#include "main/window_parts.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/cairo/icon_art.h"
#include "platform/cairo/renderer.h"
#include "platform/sdl/sdl_framebuffer_presenter.h"
#include "platform/sdl/sdl_window.h"
#if QUILLOP_WITH_X11
#include "platform/x11/x11_event_wait.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_shm_presenter.h"
#include "platform/x11/x11_visual.h"
#endif

namespace quillop {
namespace {

// Large enough for a task bar on a dense screen; the desktop scales it down from there.
constexpr int kIconSize = 128;

// Made when the game shows its canvas, before the first frame. Each font is readied then, so
// that no text needs a thread of the system later: under a limit on threads, one the game
// could not have at GAME OVER would end it.
SdlWindow::RendererFactory cairo_renderers(const std::vector<Font>& fonts) {
  return [fonts](Canvas& canvas) -> std::unique_ptr<RasterRenderer> {
    auto renderer = std::make_unique<Renderer>(canvas);
    renderer->ready_fonts(fonts);
    return renderer;
  };
}

#if QUILLOP_WITH_X11
X11Handles x11_handles(const SdlWindow& window) {
  return {window.x11_display(), window.x11_window()};
}

// On X11, where SDL cannot paint the (still hidden) window's pixels, not having a format for
// them (a 30-bit screen's own visual), the window is made again on a 32-bit visual of the
// same screen, which takes the game's pixels as they are. False only if it could not be
// made again; elsewhere, or where SDL can paint it, nothing is done.
bool use_paintable_visual(SdlWindow& window, std::string* problem) {
  if (window.paintable()) return true;
  const unsigned long visual = x11_paintable_visual(x11_handles(window));
  return !visual || window.use_x11_visual(visual, problem);
}

bool join_x11_parts(SdlWindow& window, const std::vector<Font>& fonts) {
  const char* choice = std::getenv("QUILLOP_X11");
  if (choice && std::strcmp(choice, "0") == 0) return false;
  // Null unless the window is on an X server that shares memory with the game.
  std::unique_ptr<X11ShmPresenter> presenter = X11ShmPresenter::open(
      x11_handles(window), [&window] { return window.size(); },
      std::make_unique<SdlFramebufferPresenter>(window.sdl_window()));
  if (!presenter) return false;
  window.use(std::move(presenter), cairo_renderers(fonts));
  if (auto wait = X11EventWait::open(x11_handles(window), window.events()))
    window.use(std::move(wait));
  return true;
}
#endif

}  // namespace

bool check_renderer(std::string* problem) {
  return check_fonts(problem);
}

bool join_window_parts(SdlWindow& window, const std::vector<Font>& fonts, std::string* problem) {
  // The same picture as the launcher's icon files, drawn by the same code.
  window.set_icon(icon_pixels(kIconSize), kIconSize);
#if QUILLOP_WITH_X11
  if (!use_paintable_visual(window, problem)) return false;
  if (join_x11_parts(window, fonts)) return true;
#endif
  std::unique_ptr<SdlFramebufferPresenter> presenter =
      SdlFramebufferPresenter::open(window.sdl_window(), problem);
  if (!presenter) return false;
  window.use(std::move(presenter), cairo_renderers(fonts));
  return true;
}

}  // namespace quillop
