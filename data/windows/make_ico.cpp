// Writes the game's icon as one Windows .ico file holding every size Windows asks for, from the
// same drawing the window and the Linux icons show:
//   make_ico <file.ico>
// Sizes up to 128 are stored as 32-bit bitmaps with their transparency mask, which every
// reader of icons takes; 256 as a PNG, as Windows itself stores its large icons.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cairo/icon_art.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kPngFrom = 256;

using Bytes = std::vector<unsigned char>;

void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A bitmap entry: its header (twice the height, for the colours and the mask below them),
// the pixels bottom row first as blue, green, red, alpha, then the 1-bit mask of what is
// transparent, each row padded to 4 bytes.
Bytes bitmap_entry(int size) {
  const std::vector<std::uint32_t> pixels = quillop::icon_pixels(size);
  const int mask_stride = ((size + 31) / 32) * 4;
  Bytes out;
  put32(out, 40);  // the header's own size
  put32(out, std::uint32_t(size));
  put32(out, std::uint32_t(size) * 2);
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, 0);   // uncompressed
  put32(out, std::uint32_t(size * size * 4 + mask_stride * size));
  for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution and palette: unused
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) put32(out, pixels[std::size_t(y) * size + x]);
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(std::size_t(mask_stride), 0);
    for (int x = 0; x < size; ++x) {
      if (pixels[std::size_t(y) * size + x] >> 24 == 0) row[std::size_t(x / 8)] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<Bytes*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

Bytes png_entry(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  quillop::draw_icon(cr, size);
  cairo_destroy(cr);
  Bytes out;
  if (cairo_surface_write_to_png_stream(surface, append, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ico <file.ico>\n");
    return 2;
  }
  constexpr int count = int(std::size(kSizes));
  std::vector<Bytes> images;
  for (int size : kSizes) {
    images.push_back(size >= kPngFrom ? png_entry(size) : bitmap_entry(size));
    if (images.back().empty()) {
      std::fprintf(stderr, "make_ico: cannot draw the %d px icon\n", size);
      return 1;
    }
  }

  // The directory: a header, then one entry per image saying where its bytes start.
  Bytes file;
  put16(file, 0);
  put16(file, 1);  // an icon, not a cursor
  put16(file, count);
  std::uint32_t offset = 6 + 16 * count;
  for (int i = 0; i < count; ++i) {
    const int size = kSizes[i];
    file.push_back(static_cast<unsigned char>(size % 256));  // 0 stands for 256
    file.push_back(static_cast<unsigned char>(size % 256));
    file.push_back(0);  // no palette
    file.push_back(0);
    put16(file, 1);   // planes
    put16(file, 32);  // bits per pixel
    put32(file, std::uint32_t(images[i].size()));
    put32(file, offset);
    offset += std::uint32_t(images[i].size());
  }
  for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_ico: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
