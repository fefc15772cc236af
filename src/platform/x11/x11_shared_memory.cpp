// Shared images for the X server, and the bookkeeping of frames it may still be reading.
// See x11_shared_memory.h.
#include "platform/x11/x11_shared_memory.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace quillop {
namespace {

// How much of the shared memory packed frames take turns through (1920x1080 sends some 55 KB
// a frame, 3840x2160 about twice that).
constexpr std::size_t kTurnBytes = std::size_t(1) << 20;

// Set by the error handler below while a shared-memory attach is being tried.
bool attach_refused = false;

int refuse_attach(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

// Whether the window's pixels are laid out as the game paints them: 32-bit 0x??RRGGBB. SDL
// may give the window a DirectColor visual; its pixels are laid out the same, and SDL's own
// path would send them just as they are.
bool paints_as_game(const XWindowAttributes& attributes) {
  const Visual* v = attributes.visual;
  return v && (v->c_class == TrueColor || v->c_class == DirectColor) && v->red_mask == 0xFF0000 &&
         v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
         (attributes.depth == 24 || attributes.depth == 32);
}

Bool is_completion(Display*, XEvent* event, XPointer type) {
  return event->type == *reinterpret_cast<int*>(type);
}

}  // namespace

struct X11SharedMemory::Impl {
  SDL_Window* sdl_window = nullptr;
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completion_type = 0;
  // Frames sent that the server may still be reading, oldest first: the bytes of the shared
  // memory each was sent from.
  struct Sent {
    std::size_t begin, end;
    bool completes;  // asked for a completion event
  };
  std::deque<Sent> in_flight;
  std::size_t next = 0;  // where the next packed frame's pixels go

  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  SDL_Surface* surface = nullptr;
  std::vector<char*> packed;  // where pack() put each rectangle of the frame
  std::size_t packed_from = 0;

  ~Impl() {
    release_image();
    if (gc) XFreeGC(display, gc);
    if (display) XCloseDisplay(display);
  }

  // The server reads the pixels of a put while it carries it out; they must not be drawn
  // over before it is done. Frames are carried out in the order they were sent: a frame that
  // asked for a completion event is done once its event is read, and every frame is done
  // once a round trip made after it has returned.
  void await_server() { await_first(in_flight.size()); }
  // Until no frame still being read lies in these bytes.
  void await_clear(std::size_t begin, std::size_t end) {
    std::size_t overlapping = 0;
    for (std::size_t i = 0; i < in_flight.size(); ++i) {
      if (in_flight[i].begin < end && begin < in_flight[i].end) overlapping = i + 1;
    }
    await_first(overlapping);
  }
  // Until the oldest `count` frames in flight are done.
  void await_first(std::size_t count) {
    const bool all_complete =
        std::all_of(in_flight.begin(), in_flight.begin() + std::ptrdiff_t(count),
                    [](const Sent& s) { return s.completes; });
    XEvent event;
    if (all_complete) {
      for (; count > 0; --count) {
        XIfEvent(display, &event, is_completion, reinterpret_cast<XPointer>(&completion_type));
        in_flight.pop_front();
      }
      return;
    }
    if (count == 0) return;
    XSync(display, False);
    // Every frame is done, and the completions any of them asked for have come in.
    while (XCheckIfEvent(display, &event, is_completion,
                         reinterpret_cast<XPointer>(&completion_type))) {
    }
    in_flight.clear();
  }
  void sent(std::size_t begin, std::size_t end, bool completes) {
    in_flight.push_back({begin, end, completes});
  }

  void release_image() {
    if (!image) return;
    await_server();
    XShmDetach(display, &segment);
    XSync(display, False);  // detached before the memory goes
    shmdt(segment.shmaddr);
    image->data = nullptr;  // the shared memory is not Xlib's to free
    XDestroyImage(image);
    image = nullptr;
    SDL_FreeSurface(surface);
    surface = nullptr;
  }

  // A shared image of the window's size; false (and none) if the server takes none.
  bool make_image(int width, int height) {
    release_image();
    image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                            unsigned(width), unsigned(height));
    if (!image) return false;
    const int host_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (image->bits_per_pixel != 32 || image->byte_order != host_order) return drop_image();
    segment.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(height),
                           IPC_CREAT | 0600);
    if (segment.shmid < 0) return drop_image();
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(segment.shmid, IPC_RMID, nullptr);
      segment.shmaddr = nullptr;
      return drop_image();
    }
    // A server on another machine cannot see this memory: it answers with an error, which
    // must not end the program.
    attach_refused = false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(refuse_attach);
    XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Gone from the system as soon as both sides let go of it, however the program ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (attach_refused) {
      shmdt(segment.shmaddr);
      return drop_image();
    }
    surface = SDL_CreateRGBSurfaceWithFormatFrom(image->data, width, height, 32,
                                                 image->bytes_per_line, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
      XShmDetach(display, &segment);
      XSync(display, False);
      shmdt(segment.shmaddr);
      return drop_image();
    }
    return true;
  }

  bool drop_image() {
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    return false;
  }
};

std::unique_ptr<X11SharedMemory> X11SharedMemory::open(SDL_Window* sdl_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->sdl_window = sdl_window;
  impl->window = info.info.x11.window;
  impl->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!impl->display || !XShmQueryExtension(impl->display)) return nullptr;

  XWindowAttributes attributes;
  if (!XGetWindowAttributes(impl->display, impl->window, &attributes) ||
      !paints_as_game(attributes))
    return nullptr;
  impl->visual = attributes.visual;
  impl->depth = attributes.depth;
  XGCValues values{};
  values.graphics_exposures = False;
  impl->gc = XCreateGC(impl->display, impl->window, GCGraphicsExposures, &values);
  impl->completion_type = XShmGetEventBase(impl->display) + ShmCompletion;
  if (!impl->make_image(std::max(attributes.width, 1), std::max(attributes.height, 1)))
    return nullptr;
  return std::unique_ptr<X11SharedMemory>(new X11SharedMemory(std::move(impl)));
}

X11SharedMemory::X11SharedMemory(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11SharedMemory::~X11SharedMemory() = default;

SDL_Surface* X11SharedMemory::surface() {
  Impl& p = *impl_;
  int width = 0, height = 0;
  SDL_GetWindowSize(p.sdl_window, &width, &height);
  width = std::max(width, 1);
  height = std::max(height, 1);
  p.await_server();
  if (!p.surface || p.surface->w != width || p.surface->h != height) p.make_image(width, height);
  return p.surface;
}

bool X11SharedMemory::pack(const SDL_Rect* rects, int count, std::uint32_t** pixels) {
  Impl& p = *impl_;
  p.packed.clear();
  int width = 0, height = 0;
  SDL_GetWindowSize(p.sdl_window, &width, &height);
  if (!p.surface || p.surface->w != std::max(width, 1) || p.surface->h != std::max(height, 1)) {
    if (!surface()) return false;
  }
  const std::size_t room = std::size_t(p.image->bytes_per_line) * std::size_t(p.image->height);
  const auto bytes = [](const SDL_Rect& r) {  // each starts on a cache line of its own
    return (std::size_t(r.w) * std::size_t(r.h) * 4 + 63) / 64 * 64;
  };
  std::size_t need = 0;
  for (int i = 0; i < count; ++i) {
    if (rects[i].w <= 0 || rects[i].h <= 0) return false;
    need += bytes(rects[i]);
  }
  if (need > room) return false;
  // Frames take turns through the first stretch of the memory, small enough to stay in the
  // caches, each after the last, and ask for no completion event: the server has long
  // finished with a stretch by the time it comes round again, which one round trip then
  // confirms, instead of an event to write and read for every frame.
  const std::size_t stretch = std::min(room, kTurnBytes);
  const std::size_t begin = p.next + need <= stretch ? p.next : 0;
  p.await_clear(begin, begin + need);
  std::size_t at = begin;
  for (int i = 0; i < count; ++i) {
    p.packed.push_back(p.segment.shmaddr + at);
    pixels[i] = reinterpret_cast<std::uint32_t*>(p.packed.back());
    at += bytes(rects[i]);
  }
  p.packed_from = begin;
  p.next = at;
  return true;
}

void X11SharedMemory::present_packed(const SDL_Rect* rects, int count) {
  Impl& p = *impl_;
  if (!p.image || count == 0 || std::size_t(count) != p.packed.size()) return;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // The window's image, described as just this rectangle's pixels: the server takes a
    // shared image by its segment, the offset of its data there and its size.
    XImage piece = *p.image;
    piece.width = r.w;
    piece.height = r.h;
    piece.bytes_per_line = r.w * 4;
    piece.data = p.packed[std::size_t(i)];
    XShmPutImage(p.display, p.window, p.gc, &piece, 0, 0, r.x, r.y, unsigned(r.w), unsigned(r.h),
                 False);
  }
  p.sent(p.packed_from, p.next, false);
  p.packed.clear();
  XFlush(p.display);
}

void X11SharedMemory::present(const SDL_Rect* rects, int count) {
  Impl& p = *impl_;
  if (!p.image) return;
  p.await_server();
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // Only the last put asks to be told when it is done: the server carries them out in order.
    XShmPutImage(p.display, p.window, p.gc, p.image, r.x, r.y, r.x, r.y, unsigned(r.w),
                 unsigned(r.h), i == count - 1 ? True : False);
  }
  if (count > 0)
    p.sent(0, std::size_t(p.image->bytes_per_line) * std::size_t(p.image->height), true);
  XFlush(p.display);
}

}  // namespace quillop
