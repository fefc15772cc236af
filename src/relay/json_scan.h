// A strict reader of JSON text that checks its shape and hands back where its parts lie,
// without building a tree: the relay only needs to know that a peer's message is well formed
// and where the few fields it reads begin and end.
//
// Supports: RFC 8259 JSON, strings checked as UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF refused), escapes checked, nesting at most kJsonDepth deep.
// Does not: decode strings or numbers; the caller compares a string's raw bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillop::relay {

// Deeper nesting is refused: no message of the peers' needs more, and a bound keeps the
// reader's recursion small.
inline constexpr int kJsonDepth = 32;

// Reads along one text, each call from `at` onwards; on success `at` is just past what was
// read. A failed call leaves `at` anywhere: the text is then refused whole.
class JsonScan {
 public:
  explicit JsonScan(std::string_view text) : text_(text) {}

  void skip_space();
  // A string; `inside` gets its raw bytes between the quotes, escapes left as written.
  bool string(std::string_view& inside);
  // Any value, nested at most `depth` deep.
  bool value(int depth = kJsonDepth);
  bool take(char c);
  bool at_end() const { return at_ == text_.size(); }
  std::size_t at() const { return at_; }
  std::string_view text() const { return text_; }

 private:
  bool object(int depth);
  bool array(int depth);
  bool number();
  bool literal(std::string_view word);
  bool escape();
  bool utf8_sequence();
  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace quillop::relay
