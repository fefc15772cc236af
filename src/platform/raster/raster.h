// Pixels as a renderer paints them on the CPU: a view of someone else's (a window's, shared
// memory's), and an image that owns its own (for tests, benchmarks and a window's scaled
// scene). Free of any drawing library.
#pragma once

#include <cstdint>
#include <vector>

namespace quillop {

// A view of 32-bit pixels 0xAARRGGBB in native byte order (what Cairo calls ARGB32 and
// SDL calls ARGB8888 on little-endian machines). Does not own the pixels.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next

  std::uint32_t& at(int x, int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y) * stride)[x];
  }
  // The colour as 0xRRGGBB, alpha dropped.
  std::uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFFu; }
};

// An in-memory image that owns its pixels; starts opaque black.
class Raster {
 public:
  Raster(int width, int height)
      : width_(width), height_(height), pixels_(std::size_t(width) * height, 0xFF000000u) {}

  int width() const { return width_; }
  int height() const { return height_; }
  PixelView view() { return {pixels_.data(), width_, height_, width_ * 4}; }
  std::uint32_t rgb(int x, int y) const { return pixels_[std::size_t(y) * width_ + x] & 0xFFFFFFu; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace quillop
