// Reads quillop-relay's options in order; the first wrong one is the one reported.
#include "relay/relay_options.h"

#include <charconv>

#include "relay/origin_policy.h"
#include "relay/turn_servers.h"

namespace quillop::relay {

namespace {

// Parses the whole text as a Number. A sign the type can't hold, a trailing character or an
// out-of-range value fails, so for an unsigned short "8000" passes but "70000", "-1" and "80x" do
// not.
template <typename Number>
bool read_number(std::string_view text, Number& number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "ADDR:PORT", the address of IPv6 in brackets: "[::1]:8000".
bool read_listen(std::string_view text, RelayOptions& options) {
  // The last colon splits off the port, so "[::1]:8000" gives "[::1]" and "8000".
  std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view address = text.substr(0, colon);
  // Brackets are stripped only as a pair. An unbracketed address that still holds a colon is
  // refused: "::1:8000" would split into "::1" and "8000".
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string_view::npos) {
    return false;
  }
  // The address text itself is not checked here; listen in the server rejects one that
  // make_address can't parse.
  if (address.empty() || !read_number(text.substr(colon + 1), options.port)) return false;
  options.address = std::string(address);
  return true;
}

// Applies one option that takes a value, and returns the message to print when the value is wrong.
// Single-valued options given twice keep the last value, while --allow-origin and --turn-url
// append.
std::optional<std::string> read_option(std::string_view name, std::string_view value,
                                       RelayOptions& options) {
  if (name == "--listen") {
    if (!read_listen(value, options))
      return "--listen takes ADDRESS:PORT, not '" + std::string(value) + "'";
  } else if (name == "--allow-origin") {
    if (!valid_origin(value)) {
      return "--allow-origin takes an origin such as https://example.org, not '" +
             std::string(value) + "'";
    }
    options.allowed_origins.emplace_back(value);
  } else if (name == "--static") {
    options.static_dir = std::string(value);
  } else if (name == "--turn-url") {
    if (!valid_ice_url(value)) {
      return "--turn-url takes a stun:, stuns:, turn: or turns: URL, not '" + std::string(value) +
             "'";
    }
    options.turn_urls.emplace_back(value);
  } else if (name == "--turn-secret-file") {
    options.turn_secret_file = std::string(value);
  } else {  // --room-ttl, --turn-lifetime
    // Only --room-ttl and --turn-lifetime reach here, since parse_relay_options passes on only the
    // names it lists. Zero, negatives and text with a unit such as "30s" are refused, and
    // emplace() both sets turn_lifetime and returns the field to assign.
    long seconds = 0;
    if (!read_number(value, seconds) || seconds < 1) {
      return std::string(name) + " takes a whole number of seconds, 1 or more, not '" +
             std::string(value) + "'";
    }
    (name == "--room-ttl" ? options.room_ttl : options.turn_lifetime.emplace()) =
        std::chrono::seconds(seconds);
  }
  return std::nullopt;
}

// A TURN URL needs the secret to mint its credentials, and the secret a TURN URL to serve.
std::optional<std::string> check_turn(const RelayOptions& options) {
  // turn becomes true once any URL passes is_turn_url. The three checks run in order, so only the
  // first mismatch is reported.
  bool turn = false;
  for (const std::string& url : options.turn_urls) turn = turn || is_turn_url(url);
  if (turn && !options.turn_secret_file) return "a turn: URL needs --turn-secret-file";
  if (!turn && options.turn_secret_file) return "--turn-secret-file needs a turn: --turn-url";
  if (!turn && options.turn_lifetime) return "--turn-lifetime needs a turn: --turn-url";
  return std::nullopt;
}

}  // namespace

// Reads left to right and returns at the first wrong option. --help and --version only set flags
// and don't stop the loop, so a bad option after --help is still an error. The TURN options are
// checked against each other only once every option has read well.
std::variant<RelayOptions, std::string> parse_relay_options(
    const std::vector<std::string_view>& args) {
  RelayOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--listen" || arg == "--allow-origin" || arg == "--static" ||
               arg == "--room-ttl" || arg == "--turn-url" || arg == "--turn-secret-file" ||
               arg == "--turn-lifetime") {
      // A value-taking option given last has no value: "--listen" alone gives "--listen needs a
      // value".
      if (i + 1 == args.size()) return std::string(arg) + " needs a value";
      // ++i consumes the next word as the value, even one that starts with "--".
      if (auto error = read_option(arg, args[++i], options)) return *error;
    } else {
      // A word that is neither a known option nor an option's value, a bare path included, is
      // refused here.
      return "unknown option '" + std::string(arg) + "' (--help lists them)";
    }
  }
  if (auto error = check_turn(options)) return *error;
  return options;
}

std::string relay_usage() {
  return "Usage: quillop-relay [OPTION]...\n"
         "Joins two QUILLOP pages for a duel: passes their WebRTC offers, answers and\n"
         "candidates over a WebSocket at /relay. No game traffic goes through it.\n"
         "\n"
         "  --listen ADDRESS:PORT   where to listen (default 127.0.0.1:8000; [::1]:8000 for\n"
         "                          IPv6; port 0 takes a free one); prints the address taken\n"
         "  --allow-origin ORIGIN   a page origin that may use the relay, such as\n"
         "                          https://example.org; may repeat. With none, only a page\n"
         "                          on the request's own Host (http or https) may\n"
         "  --static DIR            also serve DIR's files (GET and HEAD) on the same port\n"
         "  --room-ttl SECONDS      how long a room lasts from its first join (default 1800)\n"
         "  --turn-url URL          a STUN or TURN server to name to each page that joins,\n"
         "                          such as turn:turn.example.org:3478?transport=udp or\n"
         "                          stun:turn.example.org:3478; may repeat\n"
         "  --turn-secret-file PATH the TURN server's static-auth-secret, on one line of a\n"
         "                          file only the relay's user may read; each join gets a\n"
         "                          credential made from it (needed by turn: URLs)\n"
         "  --turn-lifetime SECONDS how long such a credential lasts (default: --room-ttl);\n"
         "                          a duel relayed by TURN may be cut off once it is past\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "TLS is the host's reverse proxy's: the relay speaks plain HTTP and WebSocket.\n";
}

}  // namespace quillop::relay
