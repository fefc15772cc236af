// Base64 (RFC 4648's standard alphabet, with '=' padding), for the TURN password the relay
// hands a page: the TURN server compares it as text.
//
// Supports: encoding only. Does not: decode, or the URL-safe alphabet.
#pragma once

#include <string>
#include <string_view>

namespace quillop::relay {

std::string base64(std::string_view bytes);

}  // namespace quillop::relay
