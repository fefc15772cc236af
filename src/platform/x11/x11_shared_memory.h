// The X11 shared-memory transport beneath X11ShmPresenter: images in memory the X server
// reads directly, put to the window without a copy through the socket.
//
// Binds: Xlib and the MIT-SHM extension, on a connection of its own beside the window's.
// Supported: 32-bit 0x??RRGGBB windows; a window-sized image, re-made on resize; packed
// frames, each rectangle's rows contiguous at its own width; a server that stops answering
// (no wait on it lasts more than a quarter of a second, and a signal ends any at once). Not
// supported: a server on another machine (refused at open), other pixel layouts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/present/pixels.h"
#include "platform/raster/raster.h"
#include "platform/x11/x11_handles.h"

namespace quillop {

// Shows a window's pixels on an X server through shared memory, for a window that another
// part owns (SDL's: it keeps creating it, sizing it and reading its events). Each frame goes
// out as one shared-memory put per rectangle, without waiting for the server: its completion
// is only awaited before memory it used is drawn into again, a tick or more later, so a
// frame costs no round trip. Packed frames take turns in slots of the memory, and only one a
// turn asks to be told when it is done (frame_slots.h), so most frames neither wait nor
// read. It talks over a connection of its own, so that its completion messages never wake the
// window's event loop.
class X11SharedMemory {
 public:
  // Null unless the window is on X11, the server shares memory with this process (MIT-SHM)
  // and the window's pixels are 32 bits of 0x??RRGGBB, the layout the game paints.
  static std::unique_ptr<X11SharedMemory> open(const X11Handles& window);
  ~X11SharedMemory();
  X11SharedMemory(const X11SharedMemory&) = delete;
  X11SharedMemory& operator=(const X11SharedMemory&) = delete;

  // The window's pixels at `size`, its size now, 0x??RRGGBB, to draw the next frame into:
  // kept from frame to frame, re-made (contents lost) when the size changes. Returns once
  // the server has taken the last frame from them; no pixels if no memory could be shared.
  PixelView pixels(PixelSize size);
  // Sends these rectangles of the pixels the last pixels() gave to the window, and returns
  // without waiting (pixels() has waited already).
  void present(const std::vector<PixelRect>& rects);

  // Room in the shared memory for a frame's rectangles each on its own, its rows one after
  // another at its own width: painting and sending a narrow rectangle then goes through
  // contiguous memory instead of touching a far row of the window per row. Sets pixels[i]
  // to the room for rects[i] (rows rects[i].w * 4 bytes apart), whatever pixels() held, in
  // a window of `size`: in a slot of the memory (a quarter of it) or, for a frame too large
  // for one, in all of it. False if they do not fit or no memory could be shared. Returns
  // once the server has taken the frames that had that memory last.
  bool pack(PixelSize size, const std::vector<PixelRect>& rects, std::uint32_t** pixels);
  // Sends the rectangles that the last pack() made room for to their places in the window,
  // without waiting.
  void present_packed(const std::vector<PixelRect>& rects);

  // Whether the server is late: the last pixels() or pack() gave up waiting for it to be
  // done with the memory (it answered nothing in a quarter of a second, or a signal came),
  // and nothing was drawn or sent. Until it answers again, later calls wait no more but
  // only look at what it has sent, so that a server that hangs never holds up the game.
  bool late() const;

  struct Impl;

 private:
  explicit X11SharedMemory(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillop
