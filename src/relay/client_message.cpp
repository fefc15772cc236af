// Reads a page's message: one object whose keys are each read once, then checked together
// against the kind named by "type".
#include "relay/client_message.h"

#include <algorithm>

#include "relay/json_scan.h"

namespace quillop::relay {

namespace {

// Each key's value stays unset until the key is read, so a set slot marks a key already seen and a
// repeated key can be caught.
struct Fields {
  std::optional<std::string_view> type, room, token, data;
};

// True only for exactly `digits` characters from 0-9 and a-f; a wrong length or an uppercase digit
// refuses the whole message.
bool lower_hex(std::string_view text, std::size_t digits) {
  return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Returns the slot so the caller can both test and fill it; null for any other key, which refuses
// the message.
std::optional<std::string_view>* field_named(Fields& fields, std::string_view key) {
  if (key == "type") return &fields.type;
  if (key == "room") return &fields.room;
  if (key == "token") return &fields.token;
  if (key == "data") return &fields.data;
  return nullptr;
}

// A member's value: "data" must be an object, kept as its text; the others plain strings.
bool read_value(JsonScan& scan, std::string_view key, std::string_view& value) {
  scan.skip_space();
  if (key != "data") return scan.string(value);
  // The scanner already stands on the first non-space character, so a value that is not an object
  // (an array, a string) is refused. The kept text runs from the brace to just past its closing
  // one.
  std::size_t start = scan.at();
  if (start >= scan.text().size() || scan.text()[start] != '{' || !scan.value()) return false;
  value = scan.text().substr(start, scan.at() - start);
  return true;
}

bool read_fields(std::string_view text, Fields& fields) {
  JsonScan scan(text);
  // An empty object is refused at once, because every message needs at least a type.
  if (!scan.take('{') || scan.take('}')) return false;
  do {
    std::string_view key, value;
    scan.skip_space();
    if (!scan.string(key) || !scan.take(':')) return false;
    std::optional<std::string_view>* field = field_named(fields, key);
    if (field == nullptr || field->has_value() || !read_value(scan, key, value)) return false;
    *field = value;
  } while (scan.take(','));
  if (!scan.take('}')) return false;
  scan.skip_space();
  // Only whitespace may follow the object; any trailing text refuses it.
  return scan.at_end();
}

}  // namespace

std::optional<ClientMessage> parse_client_message(std::string_view text) {
  Fields fields;
  if (!read_fields(text, fields) || !fields.type) return std::nullopt;
  if (*fields.type == "join") {
    // A join carries a room and a token and no data, and a signal the reverse, so a message mixing
    // the two is refused.
    if (fields.data || !fields.room || !fields.token) return std::nullopt;
    if (!lower_hex(*fields.room, kRoomDigits) || !lower_hex(*fields.token, kTokenDigits)) {
      return std::nullopt;
    }
    return ClientMessage{ClientMessage::Kind::kJoin, *fields.room, *fields.token, {}};
  }
  if (*fields.type == "signal") {
    if (fields.room || fields.token || !fields.data) return std::nullopt;
    return ClientMessage{ClientMessage::Kind::kSignal, {}, {}, *fields.data};
  }
  return std::nullopt;
}

}  // namespace quillop::relay
