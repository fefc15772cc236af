// Fuzzes the relay's reading of a page's message, and a room's handling of it: whatever the
// bytes, nothing reads out of bounds, a signal the relay passes on reads back as the same
// data, and every message the relay sends is well-formed JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "relay/client_message.h"
#include "relay/json_scan.h"
#include "relay/relay_core.h"

namespace {

using namespace quillop::relay;

void require(bool holds) {
  if (!holds) std::abort();
}

void check_reading(std::string_view text) {
  std::optional<ClientMessage> message = parse_client_message(text);
  if (!message) return;
  if (message->kind == ClientMessage::Kind::kJoin) {
    require(message->room.size() == kRoomDigits && message->token.size() == kTokenDigits);
    return;
  }
  const std::string wrapped = signal_message(message->data);
  std::optional<ClientMessage> passed_on = parse_client_message(wrapped);
  require(passed_on && passed_on->kind == ClientMessage::Kind::kSignal &&
          passed_on->data == message->data);
}

// Two peers in one room; the first sends the text, as text and as a binary frame.
void check_room(std::string_view text) {
  RelayCore core;
  RelayCore::Out out;
  auto now = RelayCore::Clock::time_point();
  const std::string join = R"({"type":"join","room":")" + std::string(32, 'a') + R"(","token":")" +
                           std::string(64, 'b') + R"("})";
  core.open(1, true, now, out);
  core.open(2, true, now, out);
  core.receive(1, join, true, now, out);
  core.receive(2, join, true, now, out);
  core.receive(1, text, true, now, out);
  core.receive(2, text, false, now, out);
  for (const Delivery& delivery : out) {
    JsonScan scan(delivery.text);
    require(scan.value());
    scan.skip_space();
    require(scan.at_end());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check_reading(text);
  check_room(text);
  return 0;
}
