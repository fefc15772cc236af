// The static folder's paths: checked segment by segment before the file system is asked.
#include "relay/static_files.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillop::relay {

namespace fs = std::filesystem;

namespace {

// A segment passes only if it is not empty, does not begin with a dot (which rules out ".", ".."
// and hidden names), and holds no '%', backslash, colon or control character. Because '%' is
// refused, no percent-decoding is ever needed.
bool plain_segment(std::string_view segment) {
  return !segment.empty() && segment.front() != '.' &&
         segment.find_first_of("%\\:") == std::string_view::npos &&
         std::all_of(segment.begin(), segment.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

// The path relative to the folder, or nothing if any segment is not plain.
std::optional<fs::path> relative_path(std::string_view target) {
  // "/games/a.js?v=2" becomes games/a.js, and "/" or "/docs/" gets index.html appended. "//x"
  // fails on its empty first segment.
  target = target.substr(0, target.find('?'));
  if (target.empty() || target.front() != '/') return std::nullopt;
  fs::path relative;
  std::string_view rest = target.substr(1);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (!plain_segment(segment)) return std::nullopt;
    relative /= fs::path(std::string(segment));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  if (target.back() == '/') relative /= "index.html";
  return relative;
}

// True when root's components form the start of file's path. The test means containment only
// because both paths are canonical.
bool inside(const fs::path& root, const fs::path& file) {
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return r == root.end();
}

}  // namespace

std::optional<fs::path> static_file(const fs::path& root, std::string_view target) {
  std::optional<fs::path> relative = relative_path(target);
  if (!relative) return std::nullopt;
  std::error_code error;
  // canonical resolves symlinks and needs the file to exist, so a link that leads outside the root
  // fails inside(). A folder requested without its trailing slash fails is_regular_file.
  fs::path file = fs::canonical(root / *relative, error);
  if (error || !inside(root, file) || !fs::is_regular_file(file, error)) return std::nullopt;
  return file;
}

std::string_view mime_type(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".zip", "application/zip"},
  }};
  // Only the last extension is compared, and the comparison is case-sensitive: "x.min.js" matches
  // ".js", while "page.HTML" falls through to octet-stream.
  std::string extension = file.extension().string();
  for (const auto& [ending, type] : kTypes) {
    if (extension == ending) return type;
  }
  return "application/octet-stream";
}

}  // namespace quillop::relay
