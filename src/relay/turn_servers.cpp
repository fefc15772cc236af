// Reads the secret with its permissions checked first, and writes the iceServers array out
// by hand: every part of it is a checked URL, digits or base64, none needing escapes.
#include "relay/turn_servers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "relay/turn_credential.h"

namespace quillop::relay {

namespace {

namespace fs = std::filesystem;

// True only when url starts with scheme and has something after it, so a bare "turn:" has no
// scheme here.
bool has_scheme(std::string_view url, std::string_view scheme) {
  return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme;
}

// Each text goes between quotes as it stands, with no escaping; a comma precedes each item once
// the list holds more than its "[": {"a","b"} gives ["a","b"], an empty vector gives [].
std::string json_list(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (const std::string& text : texts) {
    if (list.size() > 1) list.push_back(',');
    list += "\"" + text + "\"";
  }
  return list + "]";
}

}  // namespace

// Every character must lie between '!' and '~' and be neither a quote nor a backslash, so spaces,
// control bytes and non-ASCII bytes are refused: "stun:h:3478" passes, "stun:" alone does not.
bool valid_ice_url(std::string_view url) {
  bool scheme = has_scheme(url, "stun:") || has_scheme(url, "stuns:") || has_scheme(url, "turn:") ||
                has_scheme(url, "turns:");
  for (char c : url) {
    if (c <= ' ' || c > '~' || c == '"' || c == '\\') return false;
  }
  return scheme;
}

bool is_turn_url(std::string_view url) {
  return has_scheme(url, "turn:") || has_scheme(url, "turns:");
}

std::variant<TurnSecret, std::string> read_turn_secret(const std::string& path) {
  std::error_code error;
  // Status and permissions are checked before the file is opened, so a secret readable by group or
  // others is refused unread; any one of group's or others' read, write or execute bits is enough.
  fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return "the TURN secret file " + path + " is missing";
  if (!fs::is_regular_file(status)) return "the TURN secret file " + path + " is not a file";
  constexpr fs::perms kOpen = fs::perms::group_all | fs::perms::others_all;
  if ((status.permissions() & kOpen) != fs::perms::none) {
    return "the TURN secret file " + path +
           " is open to group or others: whoever reads it can mint TURN credentials "
           "(chmod 600 it)";
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  if (!in) return "cannot read the TURN secret file " + path;
  std::string text = read.str();
  // One trailing "\n" and then one "\r" are dropped: "k\r\n" gives "k", while "k\n\n" keeps a "\n"
  // and is refused below as more than one line.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.empty()) return "the TURN secret file " + path + " is empty";
  if (text.find_first_of("\r\n") != std::string::npos) {
    return "the TURN secret file " + path + " holds more than one line";
  }
  return TurnSecret{std::move(text)};
}

std::variant<TurnServers, std::string> load_turn_servers(const RelayOptions& options) {
  TurnServers servers;
  for (const std::string& url : options.turn_urls) {
    (is_turn_url(url) ? servers.turn_urls : servers.stun_urls).push_back(url);
  }
  servers.lifetime = options.turn_lifetime.value_or(options.room_ttl);
  if (!options.turn_secret_file) return servers;
  auto secret = read_turn_secret(*options.turn_secret_file);
  if (auto* error = std::get_if<std::string>(&secret)) return *error;
  servers.secret = std::move(std::get<TurnSecret>(secret).text);
  return servers;
}

// The STUN entry comes first; the TURN entry gets a comma only if one came before, and its
// credential is minted from now on each call. With both lists empty the result is "", not "[]".
std::string ice_servers_json(const TurnServers& servers,
                             std::chrono::system_clock::time_point now) {
  std::string json = "[";
  if (!servers.stun_urls.empty()) json += R"({"urls":)" + json_list(servers.stun_urls) + "}";
  if (!servers.turn_urls.empty()) {
    TurnCredential credential = turn_credential(servers.secret, now, servers.lifetime);
    if (json.size() > 1) json.push_back(',');
    json += R"({"urls":)" + json_list(servers.turn_urls) + R"(,"username":")" +
            credential.username + R"(","credential":")" + credential.password + "\"}";
  }
  return json.size() > 1 ? json + "]" : std::string();
}

}  // namespace quillop::relay
