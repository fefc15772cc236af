// Writes the game's icon for the hicolor icon theme, from the same drawing the window shows:
//   make_icons <folder> <name>
// makes <folder>/scalable/apps/<name>.svg and <folder>/<n>x<n>/apps/<name>.png for each
// size a desktop looks for;
//   make_icons --png <size> <file>
// makes one PNG of that size (the browser page's icons).
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/cairo/icon_art.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {48, 64, 128, 256};
constexpr double kSvgSize = 48;

bool finish(cairo_surface_t* surface, const fs::path& path) {
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
  return ok;
}

bool write_svg(const fs::path& path) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSvgSize, kSvgSize);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  quillop::draw_icon(cr, kSvgSize);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  return finish(surface, path);
}

bool write_png(const fs::path& path, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  quillop::draw_icon(cr, size);
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
    return false;
  }
  return finish(surface, path);
}

// The folder for one size of the theme, made if it is not there yet.
fs::path apps_folder(const fs::path& theme, const std::string& size) {
  const fs::path folder = theme / size / "apps";
  fs::create_directories(folder);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--png") {
    const int size = std::atoi(argv[2]);
    if (size > 0) return write_png(argv[3], size) ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: make_icons <folder> <name>\n       make_icons --png <size> <file>\n");
    return 2;
  }
  const fs::path theme = argv[1];
  const std::string name = argv[2];
  bool ok = write_svg(apps_folder(theme, "scalable") / (name + ".svg"));
  for (int size : kSizes) {
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    ok = write_png(apps_folder(theme, dimension) / (name + ".png"), size) && ok;
  }
  return ok ? 0 : 1;
}
