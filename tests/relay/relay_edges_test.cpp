// What the relay checks at its edges before any room: the page's origin, the static folder's
// paths and types, and its command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "relay/origin_policy.h"
#include "relay/relay_options.h"
#include "relay/static_files.h"

namespace quillop::relay {
namespace {

namespace fs = std::filesystem;

// With an empty list, an origin passes only when its scheme is http or https and its host and port
// equal the request's Host as a whole. The failing cases cover another port, another host, the ftp
// scheme, a suffix after the port, the "null" origin, an empty origin and an empty Host.
TEST(OriginPolicy, WithNoneGivenTakesOnlyThePagesOwnHost) {
  OriginPolicy own({});
  EXPECT_TRUE(own.allows("http://127.0.0.1:8000", "127.0.0.1:8000"));
  // Host names compare without regard to case; here neither side names a port.
  EXPECT_TRUE(own.allows("https://Duel.Example", "duel.example"));
  EXPECT_FALSE(own.allows("http://127.0.0.1:8001", "127.0.0.1:8000"));
  EXPECT_FALSE(own.allows("http://evil.example", "127.0.0.1:8000"));
  EXPECT_FALSE(own.allows("ftp://127.0.0.1:8000", "127.0.0.1:8000"));
  EXPECT_FALSE(own.allows("http://127.0.0.1:8000.evil", "127.0.0.1:8000"));
  EXPECT_FALSE(own.allows("null", "null"));
  EXPECT_FALSE(own.allows("", "127.0.0.1:8000"));
  EXPECT_FALSE(own.allows("http://", ""));
}

// Once origins are listed, only those pass, compared without regard to case. The relay's own host
// is then refused too.
TEST(OriginPolicy, WithSomeGivenTakesThoseAlone) {
  OriginPolicy given({"https://duel.example", "http://localhost:8000"});
  EXPECT_TRUE(given.allows("https://duel.example", "relay.internal:9000"));
  EXPECT_TRUE(given.allows("HTTP://LOCALHOST:8000", "anything"));
  EXPECT_FALSE(given.allows("http://relay.internal:9000", "relay.internal:9000"));
  EXPECT_FALSE(given.allows("https://duel.example.evil", "relay.internal:9000"));
}

// An origin here is an http or https scheme with a host and an optional port, an IPv6 host in
// brackets. A path, even a lone slash, user info, the ws scheme or a missing host make it invalid.
TEST(OriginPolicy, KnowsAnOriginFromAnAddress) {
  for (const char* good : {"https://example.org", "http://127.0.0.1:8000", "http://[::1]:80"}) {
    EXPECT_TRUE(valid_origin(good)) << good;
  }
  for (const char* bad : {"", "example.org", "https://", "https://example.org/", "ws://example.org",
                          "https://example.org/page", "https://user@example.org"}) {
    EXPECT_FALSE(valid_origin(bad)) << bad;
  }
}

// Builds a served folder with a subfolder, a hidden folder, a file outside it and a symlink inside
// it that points to that outside file. The folder is named after the process id, so concurrent
// test processes do not share it.
class StaticFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("quillop-static-" + std::to_string(::getpid()));
    // Clears anything left under the same name by an earlier run.
    fs::remove_all(base);
    fs::create_directories(base / "page" / "sub");
    fs::create_directories(base / "page" / ".hidden");
    for (const char* name : {"page/index.html", "page/quillop.js", "page/sub/index.html",
                             "page/.hidden/x.txt", "secret.txt"}) {
      // Each file holds its own relative name as content.
      std::ofstream(base / name) << name;
    }
    // A link that stays inside the folder by name but leads outside it.
    fs::create_symlink(base / "secret.txt", base / "page" / "out.txt");
    // canonical resolves any symlink in the temporary directory's path, so root is the folder's
    // real path.
    root = fs::canonical(base / "page");
  }
  void TearDown() override { fs::remove_all(base); }

  fs::path base, root;
};

// "/" and a path with a trailing slash map to that folder's index.html, and a query string is
// dropped.
TEST_F(StaticFiles, ServesTheFoldersPlainPaths) {
  EXPECT_EQ(static_file(root, "/"), root / "index.html");
  EXPECT_EQ(static_file(root, "/quillop.js?v=2"), root / "quillop.js");
  EXPECT_EQ(static_file(root, "/sub/"), root / "sub" / "index.html");
}

// Refused are: an empty target, a missing leading slash, dot segments, percent-encoded dots, a
// hidden segment, a double slash, a folder without its slash, a backslash, a missing file, the
// symlink out, and a drive-letter form.
TEST_F(StaticFiles, RefusesEveryWayOutAndWhatIsNotAFile) {
  for (const char* target :
       {"", "quillop.js", "/../secret.txt", "/sub/../index.html", "/./index.html",
        "/%2e%2e/secret.txt", "/.hidden/x.txt", "//index.html", "/sub", "/sub\\index.html",
        "/missing.js", "/out.txt", "/C:/x"}) {
    EXPECT_FALSE(static_file(root, target)) << target;
  }
}

// The type comes from the extension alone, whatever the folder part. An unknown extension falls
// back to application/octet-stream.
TEST(MimeType, NamesThePagesFilesTypes) {
  EXPECT_EQ(mime_type("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(mime_type("a/quillop.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type("relay.json"), "application/json");
  EXPECT_EQ(mime_type("manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(mime_type("icon.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type("icon-192.png"), "image/png");
  EXPECT_EQ(mime_type("run.sh"), "application/octet-stream");
}

// --listen splits at the last colon and drops an IPv6 host's brackets. A port of 0 is kept as
// given. --allow-origin repeats and keeps its order, and --room-ttl is whole seconds.
TEST(RelayOptions, ReadsEachOption) {
  auto parsed = parse_relay_options({"--listen", "[::1]:0", "--allow-origin", "https://a.example",
                                     "--allow-origin", "http://b.example:8000", "--static", "dist",
                                     "--room-ttl", "5"});
  // On failure the variant holds the error text, which is printed.
  ASSERT_TRUE(std::holds_alternative<RelayOptions>(parsed)) << std::get<std::string>(parsed);
  const RelayOptions& options = std::get<RelayOptions>(parsed);
  EXPECT_EQ(options.address, "::1");
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.allowed_origins,
            (std::vector<std::string>{"https://a.example", "http://b.example:8000"}));
  EXPECT_EQ(options.static_dir, "dist");
  EXPECT_EQ(options.room_ttl, std::chrono::seconds(5));
}

// --turn-url repeats and keeps its order, and --turn-lifetime is whole seconds.
TEST(RelayOptions, ReadsTheTurnServers) {
  auto parsed = parse_relay_options({"--turn-url", "turn:t.example:3478?transport=udp",
                                     "--turn-url", "stun:t.example", "--turn-secret-file",
                                     "/run/secret", "--turn-lifetime", "3600"});
  ASSERT_TRUE(std::holds_alternative<RelayOptions>(parsed)) << std::get<std::string>(parsed);
  const RelayOptions& options = std::get<RelayOptions>(parsed);
  EXPECT_EQ(options.turn_urls,
            (std::vector<std::string>{"turn:t.example:3478?transport=udp", "stun:t.example"}));
  EXPECT_EQ(options.turn_secret_file, "/run/secret");
  EXPECT_EQ(options.turn_lifetime, std::chrono::seconds(3600));
  // STUN alone needs no secret.
  EXPECT_TRUE(
      std::holds_alternative<RelayOptions>(parse_relay_options({"--turn-url", "stun:t.example"})));
}

TEST(RelayOptions, DefaultsToTheLoopbackAndHalfAnHour) {
  auto parsed = parse_relay_options({});
  const RelayOptions& options = std::get<RelayOptions>(parsed);
  EXPECT_EQ(options.address, "127.0.0.1");
  EXPECT_EQ(options.port, 8000);
  EXPECT_TRUE(options.allowed_origins.empty());
  // static_dir and turn_secret_file are empty optionals unless given.
  EXPECT_FALSE(options.static_dir);
  EXPECT_EQ(options.room_ttl, std::chrono::minutes(30));
  EXPECT_TRUE(options.turn_urls.empty());
  EXPECT_FALSE(options.turn_secret_file);
}

TEST(RelayOptions, SaysWhatIsWrong) {
  // Each case must yield an error. They cover: a flag with no value, a port without a host, an
  // unbracketed IPv6 host, an empty host, a port above 65535, a non-numeric port, a zero or
  // suffixed TTL, an origin without a scheme, an unknown flag, a TURN URL that is neither stun nor
  // turn or holds a quote, a turn URL without a secret, a secret without a URL, a secret or
  // lifetime with STUN alone, and a zero lifetime.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--listen"},
      {"--listen", "8000"},
      {"--listen", "::1:8000"},
      {"--listen", ":8000"},
      {"--listen", "127.0.0.1:70000"},
      {"--listen", "127.0.0.1:x"},
      {"--room-ttl", "0"},
      {"--room-ttl", "5s"},
      {"--allow-origin", "example.org"},
      {"--verbose"},
      {"--turn-url", "https://t.example"},
      {"--turn-url", "turn:t.example\""},
      {"--turn-url", "turn:t.example"},       // no secret to mint its credentials
      {"--turn-secret-file", "/run/secret"},  // no TURN URL to use it
      {"--turn-url", "stun:t.example", "--turn-secret-file", "/run/secret"},
      {"--turn-url", "stun:t.example", "--turn-lifetime", "60"},
      {"--turn-url", "turn:t.example", "--turn-secret-file", "/run/s", "--turn-lifetime", "0"},
      {"--turn-secret-file"},
  };
  for (const auto& args : cases) {
    auto parsed = parse_relay_options(args);
    // The first and last arguments are printed to tell the failing case apart.
    EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << args.front() << " " << args.back();
  }
}

}  // namespace
}  // namespace quillop::relay
