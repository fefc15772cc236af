// Shared images for the X server, and the bookkeeping of frames it may still be reading.
// See x11_shared_memory.h.
#include "platform/x11/x11_shared_memory.h"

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

#include "platform/x11/frame_slots.h"
#include "platform/x11/pack_offsets.h"

namespace quillop {
namespace {

// Set by the error handler below while a shared-memory attach is being tried.
bool attach_refused = false;

int refuse_attach(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

// Whether the window's pixels are laid out as the game paints them: 32-bit 0x??RRGGBB. The
// window's owner may give it a DirectColor visual (SDL does); its pixels are laid out the
// same, and a put sends them just as they are.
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
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completion_type = 0;
  // The frames sent, those the server may still be reading, and the slots of the memory
  // packed frames take in turn.
  FrameSlots frames;

  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  PixelSize size;             // of the image, while there is one
  std::vector<char*> packed;  // where pack() put each rectangle of the frame,
  int packed_slot = 0;        // in which slot (-1: all the memory)

  ~Impl() {
    release_image();
    if (gc) XFreeGC(display, gc);
    if (display) XCloseDisplay(display);
  }

  // The server reads the pixels of a put while it carries it out; they must not be drawn
  // over before it is done. Some frames' last put asks for a completion event, and the server
  // carries out puts in order: once that event is read, that frame and all before it are
  // done (frame_slots.h says which frames ask). By the time the memory is wanted again the
  // event has long arrived, so waiting for it costs no round trip; a frame that asked for
  // none is made sure of by one (only the whole image, drawn into after a packed frame,
  // needs that).
  void await_frame(FrameSlots::Frame frame) {
    while (frames.done() < frame) {
      if (!frames.awaited()) {
        XSync(display, False);
        frames.all_done();
        return;
      }
      XEvent event;
      XIfEvent(display, &event, is_completion, reinterpret_cast<XPointer>(&completion_type));
      frames.completed();
    }
  }
  void await_server() { await_frame(frames.last_sent()); }

  // Sends one put of `piece`'s pixels to the window at (x, y); the last of a frame may ask to
  // be told when it is done.
  void put(XImage* piece, int from_x, int from_y, const PixelRect& r, bool ask) {
    XShmPutImage(display, window, gc, piece, from_x, from_y, r.x, r.y, unsigned(r.w), unsigned(r.h),
                 ask ? True : False);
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
    size = {};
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
    size = {width, height};
    return true;
  }

  // The image kept, at `want` (at least a pixel each way); made again if it has another size.
  bool image_at(PixelSize want) {
    want = {std::max(want.width, 1), std::max(want.height, 1)};
    if (image && size.width == want.width && size.height == want.height) return true;
    return make_image(want.width, want.height);
  }

  bool drop_image() {
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    return false;
  }
};

std::unique_ptr<X11SharedMemory> X11SharedMemory::open(const X11Handles& window) {
  if (!window) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->window = window.window;
  impl->display = XOpenDisplay(DisplayString(static_cast<Display*>(window.display)));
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

PixelView X11SharedMemory::pixels(PixelSize size) {
  Impl& p = *impl_;
  p.await_server();
  if (!p.image_at(size)) return {};
  return {reinterpret_cast<std::uint32_t*>(p.image->data), p.size.width, p.size.height,
          p.image->bytes_per_line};
}

bool X11SharedMemory::pack(PixelSize size, const std::vector<PixelRect>& rects,
                           std::uint32_t** pixels) {
  Impl& p = *impl_;
  p.packed.clear();
  if (!p.image_at(size)) return false;
  std::vector<PackSize> sizes;
  for (const PixelRect& r : rects) sizes.push_back({r.w, r.h});
  // The image's memory in slots taken in turn: a frame is drawn while the server may still
  // be reading those before it. A frame too large for a slot takes all of the memory.
  const std::size_t whole = std::size_t(p.image->bytes_per_line) * std::size_t(p.image->height);
  const std::size_t room = whole / FrameSlots::kSlots / 64 * 64;
  std::optional<std::vector<std::size_t>> offsets = pack_offsets(sizes, room);
  p.packed_slot = p.frames.next_slot();
  if (!offsets) {
    offsets = pack_offsets(sizes, whole);
    if (!offsets) return false;
    p.packed_slot = -1;
  }
  // The pixels of the frames that had this memory last.
  p.await_frame(p.packed_slot < 0 ? p.frames.last_sent() : p.frames.last_in(p.packed_slot));
  char* const base = p.segment.shmaddr + std::size_t(std::max(p.packed_slot, 0)) * room;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    p.packed.push_back(base + (*offsets)[i]);
    pixels[i] = reinterpret_cast<std::uint32_t*>(p.packed.back());
  }
  return true;
}

void X11SharedMemory::present_packed(const std::vector<PixelRect>& rects) {
  Impl& p = *impl_;
  if (!p.image || rects.empty() || rects.size() != p.packed.size()) return;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // The window's image, described as just this rectangle's pixels: the server takes a
    // shared image by its segment, the offset of its data there and its size.
    XImage piece = *p.image;
    piece.width = rects[i].w;
    piece.height = rects[i].h;
    piece.bytes_per_line = rects[i].w * 4;
    piece.data = p.packed[i];
    p.put(&piece, 0, 0, rects[i], i + 1 == rects.size() && FrameSlots::asks(p.packed_slot));
  }
  p.frames.sent(p.packed_slot);
  p.packed.clear();
  XFlush(p.display);
}

void X11SharedMemory::present(const std::vector<PixelRect>& rects) {
  Impl& p = *impl_;
  if (!p.image) return;
  p.await_server();
  if (rects.empty()) return;
  for (std::size_t i = 0; i < rects.size(); ++i)
    p.put(p.image, rects[i].x, rects[i].y, rects[i], i + 1 == rects.size());
  p.frames.sent(-1);
  XFlush(p.display);
}

}  // namespace quillop
