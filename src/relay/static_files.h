// The files the relay serves beside itself with --static DIR, so that one program on one port
// is both the page's host and its relay: which file a request's path names, and its type.
//
// Supports: plain paths of the folder's files ("/" and any path ending in "/" name the
// index.html there), a query after "?" ignored. Refuses: percent escapes, backslashes, empty
// segments and segments starting with "." (so no "..", no hidden files), and any file that
// resolves outside the folder through a link.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillop::relay {

// The file under `root` (a canonical path) that `target` names, if it is one to serve.
std::optional<std::filesystem::path> static_file(const std::filesystem::path& root,
                                                 std::string_view target);

// The Content-Type for a file, by its extension, from a short fixed table;
// application/octet-stream for any other.
std::string_view mime_type(const std::filesystem::path& file);

}  // namespace quillop::relay
