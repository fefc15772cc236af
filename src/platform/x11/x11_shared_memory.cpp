// Shared images for the X server, and the bookkeeping of frames it may still be reading.
// See x11_shared_memory.h.
#include "platform/x11/x11_shared_memory.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/x11/frame_slots.h"
#include "platform/x11/pack_offsets.h"
#include "platform/x11/signal_note.h"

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

Bool is_echo(Display*, XEvent* event, XPointer window) {
  return event->type == ClientMessage &&
         event->xclient.window == *reinterpret_cast<::Window*>(window);
}

using Clock = std::chrono::steady_clock;

// How long a frame waits for the server to be done with the memory it is to be drawn into.
// A server that answers at all answers far sooner; one that does not (stopped, hung) must
// not hold up the game's loop, which goes on without it and sees to signals (a quit).
constexpr auto kServerWait = std::chrono::milliseconds(250);
// How long opening waits for the server to take the first image's memory.
constexpr auto kAttachWait = std::chrono::seconds(2);

}  // namespace

struct X11SharedMemory::Impl {
  Display* display = nullptr;
  ::Window window = 0;
  // A window of this connection's own, never shown, that events are sent to for a round
  // trip with a deadline: the server carries out requests in order, so once the event it
  // sends back is read, every request before it is done.
  ::Window echo = 0;
  long trips = 0;
  // A wait gave up on the server and nothing has come from it since: until something does,
  // waits only look at what has arrived, so that every frame is not held up again.
  bool late = false;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completion_type = 0;
  // The frames sent, those the server may still be reading, and the slots of the memory
  // packed frames take in turn.
  FrameSlots frames;

  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  PixelSize size;               // of the image, while there is one
  std::vector<char*> packed;    // where pack() put each rectangle of the frame,
  int packed_slot = 0;          // in which slot (-1: all the memory)
  bool attach_checked = false;  // the server has taken memory from this process

  ~Impl() {
    release_image();
    if (gc && !late) XFreeGC(display, gc);
    // Closing waits for the server without a bound: a server that stopped answering keeps
    // this connection until the process ends.
    if (display && !late) XCloseDisplay(display);
  }

  // Takes the next event that `want` picks, waiting for it until `deadline`; false then, or
  // at once when a signal comes, so that the loop sees to it (a quit) without delay.
  bool next_event(XEvent& event, Bool (*want)(Display*, XEvent*, XPointer), XPointer arg,
                  Clock::time_point deadline) {
    for (;;) {
      if (XCheckIfEvent(display, &event, want, arg)) return true;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      if (poll(&fd, 1, int(left.count())) < 0) {
        if (errno == EINTR) note_signal();
        return false;
      }
    }
  }

  // Whether the server has carried out every request sent so far, by `deadline`.
  bool round_trip(Clock::time_point deadline) {
    XEvent sent{};
    sent.xclient.type = ClientMessage;
    sent.xclient.window = echo;
    sent.xclient.message_type = XA_INTEGER;
    sent.xclient.format = 32;
    trips = (trips + 1) & 0x7FFFFFFF;  // as the event's 32 bits carry it
    sent.xclient.data.l[0] = trips;
    // Sent to no event mask, it goes to the window's creator: this connection.
    XSendEvent(display, echo, False, NoEventMask, &sent);
    XFlush(display);
    XEvent event;
    // Echoes of round trips that gave up before are dropped on the way.
    while (next_event(event, is_echo, reinterpret_cast<XPointer>(&echo), deadline)) {
      if (event.xclient.data.l[0] == trips) return true;
    }
    return false;
  }

  // The deadline of a wait that starts now.
  Clock::time_point wait_deadline() const {
    return late ? Clock::now() : Clock::now() + kServerWait;
  }

  // The server reads the pixels of a put while it carries it out; they must not be drawn
  // over before it is done. Some frames' last put asks for a completion event, and the server
  // carries out puts in order: once that event is read, that frame and all before it are
  // done (frame_slots.h says which frames ask). The event waited for is of a frame sent a
  // tick or more before, so it has nearly always arrived and costs no round trip; a frame
  // that asked for none is made sure of by one (only the whole image, drawn into after a
  // packed frame, needs that). False, with the server taken to be late, if it is not done by
  // the deadline.
  bool await_frame(FrameSlots::Frame frame) {
    const Clock::time_point deadline = wait_deadline();
    while (frames.done() < frame) {
      if (!frames.awaited()) {
        if (!round_trip(deadline)) return late = true, false;
        frames.all_done();
        break;
      }
      XEvent event;
      if (!next_event(event, is_completion, reinterpret_cast<XPointer>(&completion_type), deadline))
        return late = true, false;
      frames.completed();
    }
    late = false;
    return true;
  }
  bool await_server() { return await_frame(frames.last_sent()); }

  // Sends one put of `piece`'s pixels to the window at (x, y); the last of a frame may ask to
  // be told when it is done.
  void put(XImage* piece, int from_x, int from_y, const PixelRect& r, bool ask) {
    XShmPutImage(display, window, gc, piece, from_x, from_y, r.x, r.y, unsigned(r.w), unsigned(r.h),
                 ask ? True : False);
  }

  // False, the image kept, while the server may still be reading it.
  bool release_image() {
    if (!image) return true;
    if (!await_server()) return false;
    // The server keeps its own mapping of the memory until it carries out the detach, so
    // this side's can go at once.
    XShmDetach(display, &segment);
    XFlush(display);
    shmdt(segment.shmaddr);
    image->data = nullptr;  // the shared memory is not Xlib's to free
    XDestroyImage(image);
    image = nullptr;
    size = {};
    return true;
  }

  // A shared image of the window's size; false (and none) if the server takes none, or is
  // late with the one it has (the old image is kept then).
  bool make_image(int width, int height) {
    if (!release_image()) return false;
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
    // Gone from the system as soon as both sides let go of it, however the program ends.
    XShmAttach(display, &segment);
    if (!attach_checked) {
      // A server on another machine cannot see this memory: it answers the first attach with
      // an error, which must not end the program. Once the server has taken memory, it
      // takes the next image's too.
      attach_refused = false;
      const auto previous = XSetErrorHandler(refuse_attach);
      const bool answered = round_trip(Clock::now() + kAttachWait);
      XSetErrorHandler(previous);
      // A server that does not answer in time is not used; this connection is left as it is
      // (closing it would wait on the server, and an error read later would reach the
      // handler that ends the program).
      if (!answered) late = true;
      attach_checked = answered && !attach_refused;
    }
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attach_checked) {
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
  XSetWindowAttributes none{};
  impl->echo = XCreateWindow(impl->display, DefaultRootWindow(impl->display), 0, 0, 1, 1, 0, 0,
                             InputOnly, CopyFromParent, 0, &none);
  if (!impl->make_image(std::max(attributes.width, 1), std::max(attributes.height, 1)))
    return nullptr;
  return std::unique_ptr<X11SharedMemory>(new X11SharedMemory(std::move(impl)));
}

X11SharedMemory::X11SharedMemory(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11SharedMemory::~X11SharedMemory() = default;

bool X11SharedMemory::late() const {
  return impl_->late;
}

PixelView X11SharedMemory::pixels(PixelSize size) {
  Impl& p = *impl_;
  if (!p.await_server() || !p.image_at(size)) return {};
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
  if (!p.await_frame(p.packed_slot < 0 ? p.frames.last_sent() : p.frames.last_in(p.packed_slot)))
    return false;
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
  // No wait: pixels() has waited for the server, and nothing was sent since.
  if (!p.image || rects.empty()) return;
  for (std::size_t i = 0; i < rects.size(); ++i)
    p.put(p.image, rects[i].x, rects[i].y, rects[i], i + 1 == rects.size());
  p.frames.sent(-1);
  XFlush(p.display);
}

}  // namespace quillop
