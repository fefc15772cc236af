// The desktop's picture of a scene, for the browser tests to hold the page's pictures
// against: the game on the headless platform, played by keys and ticks, painted whole by
// the desktop's Cairo renderer and written as a PNG.
//
//   quillop_scene_picture OUT.png WIDTH HEIGHT KEYS TICKS [GAP...]
//
// KEYS are keysyms separated by commas ("" for none), pressed in order at the start; then
// TICKS ticks of 16 ms pass. Among the keys, "=touch" and "=keys" set what the window says
// the players use from then on, as a page does; put first, the title is drawn for it;
// "=hover" holds both birds where they are through the ticks, as a pilot keeps them up. Each
// GAP is the centre of the next pipe pair's opening, as the page's picture shows it. Prints
// the scene's shapes as JSON on stdout, in drawing order: each one's kind, fill (0xRRGGBB),
// defining box and painted extent.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cairo/renderer.h"
#include "platform/raster/raster.h"
#include "support/virtual_platform.h"

namespace {

const char* kind_name(quillop::ShapeKind kind) {
  switch (kind) {
    case quillop::ShapeKind::oval: return "oval";
    case quillop::ShapeKind::rectangle: return "rectangle";
    case quillop::ShapeKind::text: return "text";
  }
  return "";
}

void print_shapes(const quillop::Canvas& canvas) {
  const auto box = [](const quillop::Box& b) {
    std::printf("[%.4f,%.4f,%.4f,%.4f]", b.x1, b.y1, b.x2, b.y2);
  };
  std::printf("[");
  const char* separator = "";
  for (const quillop::Shape& s : canvas.shapes()) {
    std::printf("%s\n{\"kind\":\"%s\",\"fill\":%u,\"box\":", separator, kind_name(s.kind),
                static_cast<unsigned>(s.fill.rgb()));
    box(s.box);
    std::printf(",\"extent\":");
    box(s.extent);
    std::printf("}");
    separator = ",";
  }
  std::printf("\n]\n");
}

int usage() {
  std::fputs("usage: quillop_scene_picture OUT.png WIDTH HEIGHT KEYS TICKS [GAP...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillop;
  if (argc < 6) return usage();
  const std::string out = argv[1];
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), ticks = std::atoi(argv[5]);
  if (width <= 0 || height <= 0 || ticks < 0) return usage();

  testing::Rig rig(width, height);
  for (int i = 6; i < argc; ++i) rig.random.queue(std::atoi(argv[i]));
  std::vector<std::string> keys;
  std::stringstream listed(argv[4]);
  for (std::string key; std::getline(listed, key, ',');) {
    if (!key.empty()) keys.push_back(key);
  }
  const auto input_mark = [](const std::string& key) { return key == "=touch" || key == "=keys"; };
  const auto set_input = [&](const std::string& mark) {
    rig.window.set_player_input(mark == "=touch" ? PlayerInput::touch : PlayerInput::keys);
  };
  auto key = keys.begin();
  for (; key != keys.end() && input_mark(*key); ++key) {
    set_input(*key);
    rig.reopen();
  }
  Renderer renderer(rig.canvas());
  bool hover = false;
  for (; key != keys.end(); ++key) {
    if (*key == "=hover") {
      hover = true;
    } else if (input_mark(*key)) {
      set_input(*key);
    } else {
      rig.window.press(*key);
    }
  }
  if (hover) {
    rig.hover_ticks(ticks);
  } else {
    rig.ticks(ticks);
  }

  Raster scene(width, height);
  renderer.repaint_all(scene.view());
  const PixelView view = scene.view();
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(view.pixels),
                                          CAIRO_FORMAT_RGB24, width, height, view.stride);
  const cairo_status_t written = cairo_surface_write_to_png(surface, out.c_str());
  cairo_surface_destroy(surface);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "quillop_scene_picture: cannot write %s: %s\n", out.c_str(),
                 cairo_status_to_string(written));
    return 1;
  }
  print_shapes(rig.canvas());
  return 0;
}
