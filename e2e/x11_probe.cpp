// A small X11 helper for the end-to-end tests, on plain Xlib:
//
//   x11_probe grab X Y W H    writes that part of the screen to stdout as a binary PPM (P6)
//   x11_probe serve           reads lines "X Y W H" from stdin and answers each with such a
//                             PPM on stdout: many screenshots on one connection, quickly
//   x11_probe close WINDOW    asks a window to close the way a window manager's close button
//                             does: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW
//
// The display is the one $DISPLAY names. Exit status 0 on success, 1 on failure, 2 on misuse.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: x11_probe grab X Y W H | x11_probe serve | x11_probe close WINDOW\n");
  return 2;
}

// The number of bits a mask must be shifted right by to bring its lowest set bit to bit 0.
int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// One colour channel of a pixel, as 8 bits whatever its width: 5 and 6 bits on 15- and
// 16-bit screens, 10 on 30-bit ones.
struct Channel {
  explicit Channel(unsigned long mask) : mask(mask), shift(shift_of(mask)), top(mask >> shift) {}
  unsigned char of(unsigned long pixel) const {
    if (!top) return 0;
    return static_cast<unsigned char>((((pixel & mask) >> shift) * 255 + top / 2) / top);
  }
  unsigned long mask;
  int shift;
  unsigned long top;  // the channel's largest value
};

int grab(Display* display, int x, int y, int w, int h) {
  const Window root = DefaultRootWindow(display);
  XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "x11_probe: cannot read %dx%d+%d+%d from the screen\n", w, h, x, y);
    return 1;
  }
  const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      std::endian::native == std::endian::little;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  std::size_t i = 0;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      // Most screens keep 32 bits a pixel in this machine's byte order: read those directly.
      const unsigned long p =
          direct ? reinterpret_cast<const std::uint32_t*>(
                       image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line)[col]
                 : XGetPixel(image, col, row);
      rgb[i++] = red.of(p);
      rgb[i++] = green.of(p);
      rgb[i++] = blue.of(p);
    }
  }
  XDestroyImage(image);
  std::printf("P6\n%d %d\n255\n", w, h);
  const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), stdout) == rgb.size();
  return ok && std::fflush(stdout) == 0 ? 0 : 1;
}

int close_window(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(display, window, False, NoEventMask, &event)) {
    std::fprintf(stderr, "x11_probe: cannot send to window 0x%lx\n", window);
    return 1;
  }
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (!((command == "grab" && argc == 6) || (command == "close" && argc == 3) ||
        (command == "serve" && argc == 2))) {
    return usage();
  }

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_probe: cannot open display \"%s\"\n", XDisplayName(nullptr));
    return 1;
  }
  int status;
  if (command == "grab") {
    status = grab(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                  std::atoi(argv[5]));
  } else if (command == "serve") {
    // One request a line; a request that cannot be met ends the service with status 1.
    status = 0;
    int x, y, w, h;
    while (status == 0 && std::scanf("%d %d %d %d", &x, &y, &w, &h) == 4)
      status = grab(display, x, y, w, h);
  } else {
    status = close_window(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  }
  XCloseDisplay(display);
  return status;
}
