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
#include <optional>

#include "platform/x11/pack_offsets.h"

namespace quillop {
namespace {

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
  // Whether the server may still be reading the last frame sent: it asked for a completion
  // event, not yet read.
  bool in_flight = false;

  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  SDL_Surface* surface = nullptr;
  std::vector<char*> packed;  // where pack() put each rectangle of the frame

  ~Impl() {
    release_image();
    if (gc) XFreeGC(display, gc);
    if (display) XCloseDisplay(display);
  }

  // The server reads the pixels of a put while it carries it out; they must not be drawn
  // over before it is done. A frame's last put asks for a completion event, and the server
  // carries out puts in order: once that event is read, the whole frame is done. By the next
  // frame it has long arrived, so waiting for it costs no round trip.
  void await_server() {
    if (!in_flight) return;
    XEvent event;
    XIfEvent(display, &event, is_completion, reinterpret_cast<XPointer>(&completion_type));
    in_flight = false;
  }

  // Sends one put of `piece`'s pixels to the window at (x, y); the last of a frame asks to
  // be told when it is done.
  void put(XImage* piece, int from_x, int from_y, const SDL_Rect& r, bool last) {
    XShmPutImage(display, window, gc, piece, from_x, from_y, r.x, r.y, unsigned(r.w), unsigned(r.h),
                 last ? True : False);
    if (last) in_flight = true;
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
  std::vector<PackSize> sizes;
  for (int i = 0; i < count; ++i) sizes.push_back({rects[i].w, rects[i].h});
  const std::size_t room = std::size_t(p.image->bytes_per_line) * std::size_t(p.image->height);
  const std::optional<std::vector<std::size_t>> offsets = pack_offsets(sizes, room);
  if (!offsets) return false;
  p.await_server();  // the last frame's pixels lie where this one's go
  for (int i = 0; i < count; ++i) {
    p.packed.push_back(p.segment.shmaddr + (*offsets)[std::size_t(i)]);
    pixels[i] = reinterpret_cast<std::uint32_t*>(p.packed.back());
  }
  return true;
}

void X11SharedMemory::present_packed(const SDL_Rect* rects, int count) {
  Impl& p = *impl_;
  if (!p.image || count == 0 || std::size_t(count) != p.packed.size()) return;
  for (int i = 0; i < count; ++i) {
    // The window's image, described as just this rectangle's pixels: the server takes a
    // shared image by its segment, the offset of its data there and its size.
    XImage piece = *p.image;
    piece.width = rects[i].w;
    piece.height = rects[i].h;
    piece.bytes_per_line = rects[i].w * 4;
    piece.data = p.packed[std::size_t(i)];
    p.put(&piece, 0, 0, rects[i], i == count - 1);
  }
  p.packed.clear();
  XFlush(p.display);
}

void X11SharedMemory::present(const SDL_Rect* rects, int count) {
  Impl& p = *impl_;
  if (!p.image) return;
  p.await_server();
  for (int i = 0; i < count; ++i) p.put(p.image, rects[i].x, rects[i].y, rects[i], i == count - 1);
  XFlush(p.display);
}

}  // namespace quillop
