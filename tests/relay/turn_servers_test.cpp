// The TURN credentials each join gets, the iceServers array they go out in, and the checks
// on the file the shared secret is read from. The known answers were computed apart from
// this code, with Python's hmac and base64 modules.
#include "relay/turn_servers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "relay/turn_credential.h"

namespace quillop::relay {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SystemClock = std::chrono::system_clock;

// The key every case signs with unless it names its own; the known answers below were computed
// with it.
const std::string kSecret = "quillop-test-secret";
// 1700000000 seconds after the epoch, so a 1800 s lifetime names the expiry 1700001800.
const SystemClock::time_point kNow = SystemClock::time_point(1700000000s);

// The username is the expiry in whole seconds, now plus lifetime, followed by ":quillop". With
// kNow + 999 ms and 60 s the name is still 1700000060, so the fraction is dropped, not rounded up.
// The epoch with 86400 s gives "86400:quillop". Each credential is 28 base64 characters ending in
// one "=", which is 20 bytes, the size of a SHA-1 digest.
TEST(TurnCredential, NamesItsExpiryAndSignsTheName) {
  const struct {
    std::string secret;
    SystemClock::time_point now;
    std::chrono::seconds lifetime;
    TurnCredential credential;
  } cases[] = {
      {kSecret, kNow, 1800s, {"1700001800:quillop", "Jbk6ToYbnldgI0ndHDSViXT6FEu="}},
      {kSecret, kNow + 999ms, 60s, {"1700000060:quillop", "Od+G/y46k4Abt7Lhmn6kHwAVnf1="}},
      {kSecret,
       SystemClock::time_point(),
       86400s,
       {"86400:quillop", "UR00MvbkyFJc9tA8emd0VKR+RVY="}},
      // A secret longer than SHA-1's block.
      {std::string(100, 'k'), kNow, 1800s, {"1700001800:quillop", "XYMwjObVEp7Oe31jwaSaryvoBbM="}},
  };
  // The username is streamed on failure, so it shows which case broke.
  for (const auto& c : cases) {
    EXPECT_EQ(turn_credential(c.secret, c.now, c.lifetime), c.credential) << c.credential.username;
  }
}

// STUN URLs go out as one entry with no credential, and TURN URLs as a second entry carrying the
// username and credential for kNow and 1800 s.
TEST(IceServersJson, PutsStunAloneAndTurnWithTheCredential) {
  TurnServers servers{{"stun:turn.example.org:3478"},
                      {"turn:turn.example.org:3478?transport=udp", "turns:turn.example.org:5349"},
                      kSecret,
                      1800s};
  EXPECT_EQ(ice_servers_json(servers, kNow),
            R"([{"urls":["stun:turn.example.org:3478"]},)"
            R"({"urls":["turn:turn.example.org:3478?transport=udp","turns:turn.example.org:5349"],)"
            R"("username":"1700001800:quillop","credential":"Jbz0PfPhppwpE3rfGKDNeIW3CDk="}])");
  // With no STUN URLs the array must open straight on the TURN entry; rfind from position 0 is a
  // prefix check.
  servers.stun_urls.clear();
  EXPECT_EQ(ice_servers_json(servers, kNow).rfind(R"([{"urls":["turn:)", 0), 0u)
      << "no STUN entry when there are none";
  // With no TURN URLs and an empty secret, only the STUN entry goes out.
  EXPECT_EQ(ice_servers_json(TurnServers{{"stun:a.example"}, {}, "", 0s}, kNow),
            R"([{"urls":["stun:a.example"]}])");
  // With no URLs at all the result is an empty string, not "[]".
  EXPECT_EQ(ice_servers_json(TurnServers{}, kNow), "");
}

// Only the four lowercase schemes pass, including a bracketed IPv6 host. A scheme with nothing
// after it, other schemes, uppercase, quotes, backslashes, spaces, newlines and non-ASCII bytes
// are all refused.
TEST(IceUrls, TakesTheFourSchemesAndNothingToEscape) {
  for (const char* url : {"stun:a.example", "stuns:a.example:5349",
                          "turn:a.example:3478?transport=tcp", "turns:[2001:db8::1]:5349"}) {
    EXPECT_TRUE(valid_ice_url(url)) << url;
  }
  for (const char* url : {"", "stun:", "http://a.example", "turn:a.example\"", "turn:a\\b",
                          "turn:a b", "turn:a\nb", "TURN:a.example", "turn:caf\xc3\xa9"}) {
    EXPECT_FALSE(valid_ice_url(url)) << url;
  }
  // "turns:" counts as TURN as well as "turn:".
  EXPECT_TRUE(is_turn_url("turns:a.example"));
  EXPECT_FALSE(is_turn_url("stun:a.example"));
}

// A folder of secret files made for one test, each with the mode asked for.
class TurnSecretFile : public ::testing::Test {
 protected:
  // The folder is made before each test and removed after, so every test starts from an empty one.
  void SetUp() override { fs::create_directories(base); }
  void TearDown() override { fs::remove_all(base); }

  // Writes the text, then sets the mode; the default 0600 gives the owner alone read and write.
  std::string file(const std::string& name, const std::string& text, mode_t mode = 0600) {
    fs::path path = base / name;
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path.string();
  }

  // The process id in the name keeps test runs going at once from sharing a folder.
  fs::path base = fs::temp_directory_path() / ("quillop-secret-" + std::to_string(::getpid()));
};

// A single trailing "\n" or "\r\n" is stripped, and spaces inside or around the text are kept.
TEST_F(TurnSecretFile, ReadsItsOneLine) {
  const std::pair<std::string, std::string> cases[] = {{"s3cret", "s3cret"},
                                                       {"s3cret\n", "s3cret"},
                                                       {"s3cret\r\n", "s3cret"},
                                                       {" two words ", " two words "}};
  for (const auto& [text, secret] : cases) {
    auto read = read_turn_secret(file("secret", text, 0400));
    // std::get<std::string> in the message runs only when the assert fails, which is when the read
    // holds the error.
    ASSERT_TRUE(std::holds_alternative<TurnSecret>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<TurnSecret>(read).text, secret);
  }
}

// Any group or others bit is refused, read as well as write. Each error must name its reason
// without ever repeating the secret.
TEST_F(TurnSecretFile, RefusesWhatItMayNotUse) {
  const struct {
    std::string path, why;
  } cases[] = {
      {(base / "none").string(), "missing"},
      {base.string(), "not a file"},
      {file("empty", ""), "empty"},
      {file("newline", "\n"), "empty"},
      {file("lines", "one\ntwo\n"), "more than one line"},
      {file("group", "s3cret", 0640), "open to group or others"},
      {file("others", "s3cret", 0604), "open to group or others"},
      {file("writable", "s3cret", 0620), "open to group or others"},
  };
  for (const auto& c : cases) {
    auto read = read_turn_secret(c.path);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.path;
    const std::string& error = std::get<std::string>(read);
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << "the secret is never said: " << error;
  }
}

// The URLs are split by scheme, keeping their order, and the secret is read with its newline
// dropped.
TEST_F(TurnSecretFile, LoadsTheServersTheOptionsName) {
  RelayOptions options;
  options.room_ttl = 600s;
  options.turn_urls = {"turn:a.example", "stun:a.example", "turns:a.example"};
  options.turn_secret_file = file("secret", "s3cret\n");
  auto loaded = load_turn_servers(options);
  ASSERT_TRUE(std::holds_alternative<TurnServers>(loaded)) << std::get<std::string>(loaded);
  const TurnServers& servers = std::get<TurnServers>(loaded);
  EXPECT_EQ(servers.stun_urls, std::vector<std::string>{"stun:a.example"});
  EXPECT_EQ(servers.turn_urls, (std::vector<std::string>{"turn:a.example", "turns:a.example"}));
  EXPECT_EQ(servers.secret, "s3cret");
  EXPECT_EQ(servers.lifetime, 600s) << "the room's time to live unless told";
  options.turn_lifetime = 7200s;
  EXPECT_EQ(std::get<TurnServers>(load_turn_servers(options)).lifetime, 7200s);

  ::chmod(options.turn_secret_file->c_str(), 0644);
  EXPECT_TRUE(std::holds_alternative<std::string>(load_turn_servers(options)));
  // Options naming no URLs or secret file give empty servers, not an error.
  EXPECT_TRUE(std::get<TurnServers>(load_turn_servers(RelayOptions{})).empty());
}

}  // namespace
}  // namespace quillop::relay
