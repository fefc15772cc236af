// What the X11 parts are handed of a window that another part made and owns (SDL's window,
// on the desktop): the connection to the X server it was made on, and its id. The X11 parts
// see no more of whoever owns it.
#pragma once

namespace quillop {

struct X11Handles {
  void* display = nullptr;  // an Xlib Display*: null when the window is not on X11
  unsigned long window = 0;

  explicit operator bool() const { return display != nullptr; }
};

}  // namespace quillop
