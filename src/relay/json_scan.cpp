// The strict JSON reader: each rule of the grammar a short method, reading in place.
#include "relay/json_scan.h"

namespace quillop::relay {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned char byte_at(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

}  // namespace

// Only JSON's four whitespace characters count; a form feed or any non-ASCII space stops the skip.
void JsonScan::skip_space() {
  while (at_ < text_.size()) {
    char c = text_[at_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++at_;
  }
}

// Whitespace is skipped before the test, so callers need not skip it before punctuation.
bool JsonScan::take(char c) {
  skip_space();
  if (!peek(c)) return false;
  ++at_;
  return true;
}

// The first character picks the rule, and anything else is tried as a number, which refuses it.
// Each object or array costs one level: with kJsonDepth at 32, 32 nested containers pass and a
// 33rd reaches depth -1 and is refused.
bool JsonScan::value(int depth) {
  skip_space();
  if (at_ >= text_.size()) return false;
  std::string_view ignored;
  switch (text_[at_]) {
    case '{': return object(depth - 1);
    case '[': return array(depth - 1);
    case '"': return string(ignored);
    case 't': return literal("true");
    case 'f': return literal("false");
    case 'n': return literal("null");
    default: return number();
  }
}

bool JsonScan::object(int depth) {
  if (depth < 0) return false;
  ++at_;  // the opening brace
  if (take('}')) return true;
  do {
    std::string_view key;
    skip_space();
    if (!string(key) || !take(':') || !value(depth)) return false;
  } while (take(','));
  return take('}');
}

bool JsonScan::array(int depth) {
  if (depth < 0) return false;
  ++at_;  // the opening bracket
  if (take(']')) return true;
  do {
    if (!value(depth)) return false;
  } while (take(','));
  return take(']');
}

bool JsonScan::literal(std::string_view word) {
  // substr stops at the text's end, so a cut-off word compares unequal instead of reading past it.
  if (text_.substr(at_, word.size()) != word) return false;
  at_ += word.size();
  return true;
}

bool JsonScan::number() {
  std::size_t start = at_;
  if (peek('-')) ++at_;
  // A leading zero ends the integer part: in "01" only "0" is read, and the 1 then fails whichever
  // rule called.
  if (peek('0')) {
    ++at_;
  } else {
    if (at_ >= text_.size() || !is_digit(text_[at_])) return false;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
  }
  if (peek('.')) {
    ++at_;
    if (at_ >= text_.size() || !is_digit(text_[at_])) return false;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
  }
  if (peek('e') || peek('E')) {
    ++at_;
    if (peek('+') || peek('-')) ++at_;
    if (at_ >= text_.size() || !is_digit(text_[at_])) return false;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
  }
  return at_ > start;
}

bool JsonScan::string(std::string_view& inside) {
  if (!peek('"')) return false;
  std::size_t start = ++at_;
  while (at_ < text_.size()) {
    unsigned char c = byte_at(text_, at_);
    if (c == '"') {
      inside = text_.substr(start, at_ - start);
      ++at_;
      return true;
    }
    // Only bytes below 0x20 are refused raw; DEL (0x7F) passes, as JSON allows.
    if (c < 0x20) return false;  // control characters must be escaped
    if (c == '\\') {
      if (!escape()) return false;
    } else if (c >= 0x80) {
      if (!utf8_sequence()) return false;
    } else {
      ++at_;
    }
  }
  return false;
}

bool JsonScan::escape() {
  ++at_;  // the backslash
  if (at_ >= text_.size()) return false;
  char c = text_[at_++];
  if (c != 'u') {
    return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
           c == 't';
  }
  for (int i = 0; i < 4; ++i, ++at_) {
    if (at_ >= text_.size() || !is_hex(text_[at_])) return false;
  }
  return true;
}

// One multi-byte UTF-8 character, in its shortest form and a Unicode scalar value.
bool JsonScan::utf8_sequence() {
  unsigned char lead = byte_at(text_, at_);
  int length = 0;
  unsigned int point = 0;
  // C0 and C1 are excluded because every two-byte form they start is overlong. Leads of F5 and
  // above are refused, and so are bytes 80-BF, which can only continue a sequence.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u;
  } else {
    return false;
  }
  // The length is checked before any continuation byte is read, so a sequence cut off by the
  // text's end is refused without reading past it.
  if (text_.size() - at_ < static_cast<std::size_t>(length)) return false;
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte_at(text_, at_ + i);
    if ((next & 0xC0u) != 0x80u) return false;
    point = (point << 6) | (next & 0x3Fu);
  }
  // The lead range already keeps two-byte forms shortest. E0 80 80 decodes to 0 in three bytes and
  // is overlong; ED A0 80 gives U+D800, a surrogate; F4 90 80 80 gives U+110000, past the last
  // code point.
  bool shortest =
      (length == 3 && point >= 0x800) || (length == 4 && point >= 0x10000) || length == 2;
  bool scalar = point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
  at_ += length;
  return shortest && scalar;
}

}  // namespace quillop::relay
