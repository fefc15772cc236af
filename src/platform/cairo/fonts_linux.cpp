// Linux's side of fonts.h: Pango finds its fonts through fontconfig, which puts the stand-in
// Liberation Sans in Arial's place itself; the threads the process runs are read from /proc.
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "platform/cairo/fonts.h"
#include "platform/cairo/renderer.h"

namespace quillop {

void load_font_configuration() {
  // Load the font configuration on this thread rather than on the helper thread Pango
  // would start for it: the first layout needs it at once anyway.
  FcInit();
}

int running_threads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

namespace {

// Whether the process runs under a limit its font lookups' helper threads could meet: few
// processes allowed, or a bounded address space (each helper's stack is 8 MB). Only then is
// a lookup waited out before the next, so that an unlimited start stays instant.
bool helpers_could_meet_a_limit() {
  constexpr rlim_t kFewProcesses = 4096;
  rlimit processes{}, space{};
  const bool few = getrlimit(RLIMIT_NPROC, &processes) == 0 &&
                   processes.rlim_cur != RLIM_INFINITY && processes.rlim_cur < kFewProcesses;
  const bool bounded = getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
  return few || bounded;
}

}  // namespace

void font_helpers_settled(int before) {
  static const bool wait = helpers_could_meet_a_limit();
  if (before <= 0 || !wait) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (running_threads() > before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

std::string font_families(const std::string& family) {
  return family;  // fontconfig substitutes the stand-in itself
}

bool check_fonts(std::string* problem) {
  auto fail = [&](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  if (!FcInit()) return fail("no usable font: fontconfig could not be initialised");

  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);

  // Fontconfig always finds some font; what matters is whether it is Arial or its
  // metric-compatible stand-in, since the game's layout was made for those metrics.
  std::string family;
  bool wanted = false;
  FcChar8* name = nullptr;
  for (int i = 0; match && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    const char* n = reinterpret_cast<const char*>(name);
    if (i == 0) family = n;
    if (std::strcmp(n, kFontFamily) == 0 || std::strcmp(n, kFontStandIn) == 0) {
      wanted = true;
      family = n;
      break;
    }
  }
  FcCharSet* charset = nullptr;
  const bool has_arrow = match &&
                         FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                         FcCharSetHasChar(charset, kFontArrow);
  if (match) FcPatternDestroy(match);

  if (!wanted) {
    return fail(std::string("no usable font: \"") + kFontFamily + "\" or its stand-in \"" +
                kFontStandIn + "\" not found (Debian package fonts-liberation2)");
  }
  if (!has_arrow) {
    return fail("no usable font: \"" + family +
                "\" has no arrow \xE2\x86\x91 (U+2191) (Debian package fonts-liberation2)");
  }
  if (problem) problem->clear();
  return true;
}

}  // namespace quillop
