// The real quillop-relay as two pages meet it: started on a free port (the test reads the
// address it prints), then talked to over WebSocket and HTTP with a small Beast client. Each
// wait is for a message or a line the relay sends, bounded by a deadline on the socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "relay/base64.h"
#include "relay/relay_protocol.h"
#include "relay/sha1.h"
#include "relay/turn_credential.h"

// Passed to posix_spawn so child programs run with the test's own environment.
extern char** environ;

namespace quillop::relay {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
namespace fs = std::filesystem;

constexpr int kDeadlineSeconds = 30;  // bounds every wait; a healthy relay answers far sooner

// A 32-character room id and a 64-character token. RefusesAWrongTokenAndLogsNoSecret checks that
// neither's first eight characters appear in the relay's log.
const std::string kRoom = "6f1e0d2c3b4a59687766554433221100";
const std::string kToken = "3f5a0c9b8e7d6f1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192";

std::string join_text(const std::string& room, const std::string& token) {
  return R"({"type":"join","room":")" + room + R"(","token":")" + token + R"("})";
}

std::string signal_text(const std::string& data) {
  return R"({"type":"signal","data":)" + data + "}";
}

// The exact text of a refusal as the relay sends it, with reason names such as "bad-token".
std::string error_text(const char* reason) {
  return std::string(R"({"type":"error","reason":")") + reason + "\"}";
}

// The pointers point into args' strings, so args must outlive the result and not change meanwhile.
// posix_spawn needs the closing null pointer.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs a program to its end, its standard output and error in `output`; its exit status.
int run_to_end(std::vector<std::string> args, const fs::path& output) {
  // File actions run in order in the child: fd 1 is opened on the output file first, then fd 2 is
  // made a copy of it, so both streams land in one file. argv[0] must be a full path, since
  // posix_spawn does not search PATH.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv = argv_of(args);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A normal exit gives its code; death by a signal is reported as 128 plus the signal number.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string read_all(const fs::path& path) {
  // An unopenable file reads as an empty string.
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// quillop-relay running for one test, its standard error kept in a file.
class RelayProgram {
 public:
  // The log name joins the process id with a counter shared by every instance, so each relay
  // started in one test process gets its own file. The relay's standard output goes to a pipe that
  // the test reads, and its standard error goes to the log.
  explicit RelayProgram(std::vector<std::string> options) {
    log_ = fs::temp_directory_path() / ("quillop-relay-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(++started_) + ".log");
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child drops its copy of the read end, so it holds only the end it writes.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Port 0 lets the system pick a free port, which the relay then prints; the test's own options
    // follow.
    std::vector<std::string> args{QUILLOP_RELAY_PROGRAM, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv = argv_of(args);
    int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    stdout_ = out[0];
    if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
    port_ = read_port();
  }

  // Sends SIGTERM and waits for the relay to end. Death by a signal or a non-zero exit is added as
  // a test failure, with the log attached.
  ~RelayProgram() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(stdout_);
    // A clean stop on SIGTERM, as systemd asks for one; under the sanitizers, also no fault
    // or leak found in the relay.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << "quillop-relay did not stop cleanly (status " << status << "): " << log();
    }
    // The log is removed even after a failure, since the failure message already holds its text.
    fs::remove(log_);
  }

  unsigned short port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  std::string log() const { return read_all(log_); }

 private:
  // The port from "quillop-relay: listening on 127.0.0.1:PORT", waited for.
  unsigned short read_port() {
    std::string line;
    char c = 0;
    while (true) {
      pollfd ready{stdout_, POLLIN, 0};
      if (::poll(&ready, 1, kDeadlineSeconds * 1000) != 1 || ::read(stdout_, &c, 1) != 1) {
        throw std::runtime_error("quillop-relay said no address: " + line);
      }
      if (c == '\n') break;
      line.push_back(c);
    }
    const std::string prefix = "quillop-relay: listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("quillop-relay said: " + line);
    return static_cast<unsigned short>(std::stoi(line.substr(prefix.size())));
  }

  // Shared by every RelayProgram in the process, to number their logs.
  static inline int started_ = 0;
  fs::path log_;
  pid_t pid_ = -1;
  int stdout_ = -1;
  unsigned short port_ = 0;
};

void bound_waits(tcp::socket& socket) {
  // Makes blocking reads and writes on the socket fail after the deadline, so a silent relay fails
  // the test instead of hanging it.
  timeval deadline{kDeadlineSeconds, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &deadline, sizeof deadline);
}

// One page's WebSocket to the relay.
class Page {
 public:
  // With no origin given, the page claims the relay's own http host, which the relay's default
  // policy accepts. The Origin header is added through a decorator set before the handshake, so
  // the handshake request carries it.
  explicit Page(const RelayProgram& relay, std::string origin = "", std::string path = "/relay")
      : ws_(io_) {
    if (origin.empty()) origin = "http://" + relay.host();
    tcp::endpoint at(net::ip::make_address("127.0.0.1"), relay.port());
    ws_.next_layer().connect(at);
    bound_waits(ws_.next_layer());
    ws_.set_option(websocket::stream_base::decorator(
        [origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
    ws_.handshake(relay.host(), path);
  }

  // Throws on failure. try_send below returns false instead, for loops in which the relay may
  // close the socket.
  void send(const std::string& text) { ws_.write(net::buffer(text)); }

  // Writes the text, or says the relay has stopped taking them.
  bool try_send(const std::string& text) {
    beast::error_code error;
    ws_.write(net::buffer(text), error);
    return !error;
  }

  // The next message, or "closed" once the relay closed the socket.
  std::string receive() {
    // A close from the relay reads as "closed", and any other error as text, so EXPECT_EQ shows
    // what happened instead of the test throwing.
    beast::flat_buffer buffer;
    beast::error_code error;
    ws_.read(buffer, error);
    if (error == websocket::error::closed) return "closed";
    if (error) return "failed: " + error.message();
    return beast::buffers_to_string(buffer.data());
  }

  void close() { ws_.close(websocket::close_code::normal); }

 private:
  // io_ is declared before ws_ so it exists when ws_ is built from it.
  net::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

// A page that joined kRoom and heard back.
std::unique_ptr<Page> joined(const RelayProgram& relay, int peers) {
  // Failed expectations here do not stop the test; the page is returned either way.
  auto page = std::make_unique<Page>(relay);
  page->send(join_text(kRoom, kToken));
  EXPECT_EQ(page->receive(), R"({"type":"joined","peers":)" + std::to_string(peers) + "}");
  return page;
}

TEST(RelayLive, TwoPagesMeetAndPassSignalsVerbatim) {
  RelayProgram relay({});
  auto first = joined(relay, 1);
  auto second = joined(relay, 2);
  EXPECT_EQ(first->receive(), R"({"type":"peer-joined"})");
  // Spacing, a non-ASCII key and an exponent number would all change if the relay parsed and
  // rewrote the signal instead of passing it verbatim.
  const std::string offer =
      R"({"description":{"type":"offer","sdp":"v=0\r\na=x\r\n"}, "é" : [1.5e3]})";
  first->send(signal_text(offer));
  EXPECT_EQ(second->receive(), signal_text(offer));
  second->send(signal_text(R"({"candidate":null})"));
  EXPECT_EQ(first->receive(), signal_text(R"({"candidate":null})"));
  // A normal close from one page reaches the other as peer-left.
  second->close();
  EXPECT_EQ(first->receive(), R"({"type":"peer-left"})");
}

// The reason must appear in the log. No eight-character prefix of the room, the right token or the
// wrong token may appear there.
TEST(RelayLive, RefusesAWrongTokenAndLogsNoSecret) {
  RelayProgram relay({});
  auto first = joined(relay, 1);
  Page intruder(relay);
  const std::string wrong(64, 'e');
  intruder.send(join_text(kRoom, wrong));
  EXPECT_EQ(intruder.receive(), error_text("bad-token"));
  EXPECT_EQ(intruder.receive(), "closed");
  const std::string log = relay.log();
  EXPECT_NE(log.find("bad-token"), std::string::npos) << log;
  for (const std::string& secret : {kRoom, kToken, wrong}) {
    EXPECT_EQ(log.find(secret.substr(0, 8)), std::string::npos) << log;
  }
}

TEST(RelayLive, RefusesAThirdJoiner) {
  RelayProgram relay({});
  auto first = joined(relay, 1);
  auto second = joined(relay, 2);
  Page third(relay);
  third.send(join_text(kRoom, kToken));
  EXPECT_EQ(third.receive(), error_text("room-full"));
  EXPECT_EQ(third.receive(), "closed");
}

TEST(RelayLive, RefusesAFlood) {
  RelayProgram relay({});
  auto first = joined(relay, 1);
  // Far more than the burst and what the rate refills while they are written.
  for (int i = 0; i < 2000 && first->try_send(signal_text("{}")); ++i) {
  }
  EXPECT_EQ(first->receive(), error_text("too-fast"));
  EXPECT_EQ(first->receive(), "closed");
}

TEST(RelayLive, RefusesAnOversizedMessage) {
  RelayProgram relay({});
  auto first = joined(relay, 1);
  // The padding alone is kMaxMessageBytes long, so the whole message is over the cap.
  first->send(signal_text(R"({"pad":")" + std::string(kMaxMessageBytes, 'x') + "\"}"));
  EXPECT_EQ(first->receive(), error_text("too-big"));
  EXPECT_EQ(first->receive(), "closed");
}

// With a one-second TTL, the first page waits on receive until the relay ends the room without
// being asked, bounded by the socket deadline. A later join to the same id is refused as expired.
TEST(RelayLive, ClosesAnExpiredRoomAndRefusesItsIdAfter) {
  RelayProgram relay({"--room-ttl", "1"});
  auto first = joined(relay, 1);
  EXPECT_EQ(first->receive(), error_text("expired"));
  EXPECT_EQ(first->receive(), "closed");
  Page late(relay);
  late.send(join_text(kRoom, kToken));
  EXPECT_EQ(late.receive(), error_text("expired"));
}

// A foreign origin is refused right after the handshake, before the page sends anything. With an
// origin listed, the relay's own host, the Page default, is refused too.
TEST(RelayLive, RefusesAPageFromAnotherOrigin) {
  RelayProgram own({});
  Page foreign(own, "http://evil.example");
  EXPECT_EQ(foreign.receive(), error_text("origin"));

  RelayProgram listed({"--allow-origin", "https://duel.example"});
  Page allowed(listed, "https://duel.example");
  allowed.send(join_text(kRoom, kToken));
  EXPECT_EQ(allowed.receive(), R"({"type":"joined","peers":1})");
  Page same_host(listed);
  EXPECT_EQ(same_host.receive(), error_text("origin"));
}

// A plain HTTP request's status and body.
std::pair<unsigned, std::string> fetch(const RelayProgram& relay, http::verb verb,
                                       const std::string& target) {
  net::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), relay.port()));
  bound_waits(socket);
  http::request<http::empty_body> request(verb, target, 11);
  request.set(http::field::host, relay.host());
  http::write(socket, request);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> response;
  response.skip(verb == http::verb::head);
  http::read(socket, buffer, response);
  return {response.get().result_int(), response.get().body()};
}

// The relay is stopped in the inner scope before the folder is removed, so its destructor's
// clean-stop check runs while the files still exist. A plain GET on /relay, with no upgrade, finds
// no file.
TEST(RelayLive, ServesTheStaticFolderAndNothingOutsideIt) {
  fs::path base = fs::temp_directory_path() / ("quillop-live-" + std::to_string(::getpid()));
  fs::create_directories(base / "page");
  std::ofstream(base / "page" / "index.html") << "<title>page</title>";
  std::ofstream(base / "secret.txt") << "secret";
  {
    RelayProgram relay({"--static", (base / "page").string()});
    EXPECT_EQ(fetch(relay, http::verb::get, "/"),
              std::make_pair(200u, std::string("<title>page</title>")));
    EXPECT_EQ(fetch(relay, http::verb::head, "/index.html").first, 200u);
    EXPECT_EQ(fetch(relay, http::verb::get, "/../secret.txt").first, 404u);
    EXPECT_EQ(fetch(relay, http::verb::post, "/index.html").first, 405u);
    EXPECT_EQ(fetch(relay, http::verb::get, "/relay").first, 404u);
  }
  fs::remove_all(base);
}

// A folder for one test's files, gone after it.
class Scratch {
 public:
  // Named after the process id; removed with all it holds when the Scratch is destroyed.
  explicit Scratch(const std::string& name)
      : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~Scratch() { fs::remove_all(path_); }

  // Writes the text first, then sets the mode, and returns the full path.
  fs::path file(const std::string& name, const std::string& text, fs::perms mode) const {
    fs::path path = path_ / name;
    std::ofstream(path) << text;
    fs::permissions(path, mode);
    return path;
  }

 private:
  fs::path path_;
};

// Read and write for the owner alone (0600).
constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
const std::string kTurnSecret = "live-test-secret";

// The value of "key":"..." in a message, or empty.
std::string string_field(const std::string& message, const std::string& key) {
  // Takes the text from the first "key":" up to the next quote, without handling escapes. For
  // example, in {"username":"1700:quillop"} the key username gives 1700:quillop.
  std::string marker = "\"" + key + "\":\"";
  std::size_t at = message.find(marker);
  if (at == std::string::npos) return "";
  at += marker.size();
  return message.substr(at, message.find('"', at) - at);
}

// The STUN entry carries only its URL; the TURN entry also carries a username and credential. The
// username is the expiry in Unix seconds, then ":quillop". The credential is the base64 HMAC-SHA1
// of the username under the secret, without the file's trailing newline.
TEST(RelayLive, JoinedNamesTheTurnServersWithACredentialOfItsOwn) {
  Scratch scratch("quillop-turn");
  fs::path secret = scratch.file("secret", kTurnSecret + "\n", kOwnerOnly);
  RelayProgram relay({"--turn-url", "stun:turn.example:3478", "--turn-url",
                      "turn:turn.example:3478?transport=udp", "--turn-secret-file", secret.string(),
                      "--turn-lifetime", "600"});
  Page page(relay);
  auto before = std::chrono::system_clock::now();
  page.send(join_text(kRoom, kToken));
  std::string joined = page.receive();
  auto after = std::chrono::system_clock::now();

  std::string username = string_field(joined, "username");
  std::string credential = string_field(joined, "credential");
  EXPECT_EQ(joined, R"({"type":"joined","peers":1,"iceServers":[)"
                    R"({"urls":["stun:turn.example:3478"]},)"
                    R"({"urls":["turn:turn.example:3478?transport=udp"],"username":")" +
                        username + R"(","credential":")" + credential + R"("}]})");
  // The name is the expiry and the user; the password, the name signed with the secret.
  ASSERT_GT(username.size(), 8u) << joined;
  // Everything from the first colon on must be ":quillop".
  EXPECT_EQ(username.substr(username.find(':')), ":quillop");
  // stol reads the leading digits and stops at the colon.
  long expiry = std::stol(username);
  auto unix_seconds = [](auto when) {
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
  };
  // The expiry must fall between the two clock readings plus 600 s. For example, with before at
  // 1000 s and after at 1001 s, it must be 1600 or 1601.
  EXPECT_GE(expiry, unix_seconds(before) + 600);
  EXPECT_LE(expiry, unix_seconds(after) + 600);
  Sha1Digest mac = hmac_sha1(kTurnSecret, username);
  EXPECT_EQ(credential, base64(std::string(mac.begin(), mac.end())));

  auto second = std::make_unique<Page>(relay);
  second->send(join_text(kRoom, kToken));
  // The second joiner is also given ICE servers, and the credential appears nowhere in the log.
  EXPECT_NE(second->receive().find(R"("peers":2,"iceServers":[)"), std::string::npos);
  EXPECT_EQ(relay.log().find(credential), std::string::npos) << "a credential is never logged";
}

TEST(RelayLive, RefusesToStartOnASecretFileOthersMayRead) {
  Scratch scratch("quillop-turn");
  // The secret is readable by group and others. The relay must exit with status 2 and explain why
  // before it ever prints a listening line.
  fs::path secret = scratch.file("secret", kTurnSecret,
                                 kOwnerOnly | fs::perms::group_read | fs::perms::others_read);
  fs::path output = fs::path(scratch.file("output", "", kOwnerOnly));
  int status = run_to_end({QUILLOP_RELAY_PROGRAM, "--listen", "127.0.0.1:0", "--turn-url",
                           "turn:turn.example", "--turn-secret-file", secret.string()},
                          output);
  EXPECT_EQ(status, 2);
  std::string said = read_all(output);
  EXPECT_NE(said.find("open to group or others"), std::string::npos) << said;
  EXPECT_EQ(said.find("listening"), std::string::npos) << said;
}

// Debian's coturn on a free loopback port, taking credentials made from kTurnSecret; ready
// once its TCP listener takes a connection.
class Coturn {
 public:
  // A fixed path; the coturn test is skipped when it is absent.
  static constexpr const char* kProgram = "/usr/bin/turnserver";

  // port_ is set first from free_port, which binds port 0 on loopback to learn a free number and
  // frees it when the acceptor is destroyed. The server's output and errors go to the given log.
  explicit Coturn(const fs::path& log) : port_(free_port()) {
    std::vector<std::string> args{kProgram,
                                  "-n",
                                  "--use-auth-secret",
                                  "--static-auth-secret=" + kTurnSecret,
                                  "--listening-ip=127.0.0.1",
                                  "--relay-ip=127.0.0.1",
                                  "--listening-port=" + std::to_string(port_),
                                  "--realm=quillop.test",
                                  "--no-tls",
                                  "--no-dtls",
                                  "--no-cli",
                                  "--allow-loopback-peers",
                                  "--log-file=stdout"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv = argv_of(args);
    int failed = posix_spawn(&pid_, kProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start coturn");
    wait_until_listening();
  }

  // Unlike RelayProgram, no exit status is checked here.
  ~Coturn() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  unsigned short port() const { return port_; }

 private:
  static unsigned short free_port() {
    net::io_context io;
    tcp::acceptor taken(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return taken.local_endpoint().port();
  }

  // Tries a TCP connect every 20 ms. It gives up with an error if the server has exited, found by
  // waitpid with WNOHANG, or if the deadline has passed.
  void wait_until_listening() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
    net::io_context io;
    while (true) {
      tcp::socket probe(io);
      beast::error_code error;
      probe.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), error);
      if (!error) return;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) throw std::runtime_error("coturn ended");
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("coturn is deaf");
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 20);  // a pause between probes, not a wait for the state
    }
  }

  unsigned short port_;
  pid_t pid_ = -1;
};

// Runs the turnutils_uclient client against the local server with the given username and password.
// Its exit status is returned, and exit 0 is taken as accepted.
int uclient(const Coturn& coturn, const std::string& username, const std::string& password,
            const fs::path& output) {
  return run_to_end({"/usr/bin/turnutils_uclient", "-y", "-n", "3", "-u", username, "-w", password,
                     "-p", std::to_string(coturn.port()), "127.0.0.1"},
                    output);
}

// The relay's fresh credential must be accepted. Then a credential is built by turn_credential
// with an issue time two hours back and a one-hour lifetime, so its expiry is an hour past, and it
// must be refused.
TEST(RelayLive, CoturnTakesTheRelaysCredentialUntilItExpires) {
  if (!fs::exists(Coturn::kProgram)) GTEST_SKIP() << "coturn is not installed";
  Scratch scratch("quillop-coturn");
  Coturn coturn(scratch.file("coturn.log", "", kOwnerOnly));
  fs::path secret = scratch.file("secret", kTurnSecret + "\n", kOwnerOnly);
  RelayProgram relay({"--turn-url", "turn:127.0.0.1:" + std::to_string(coturn.port()),
                      "--turn-secret-file", secret.string()});
  Page page(relay);
  page.send(join_text(kRoom, kToken));
  std::string joined = page.receive();
  std::string username = string_field(joined, "username");
  fs::path output = scratch.file("uclient.log", "", kOwnerOnly);
  EXPECT_EQ(uclient(coturn, username, string_field(joined, "credential"), output), 0)
      << joined << "\n"
      << read_all(output);

  // Made by the same code, with an expiry an hour gone.
  TurnCredential expired = turn_credential(
      kTurnSecret, std::chrono::system_clock::now() - std::chrono::hours(2), std::chrono::hours(1));
  EXPECT_NE(uclient(coturn, expired.username, expired.password, output), 0) << read_all(output);
}

}  // namespace
}  // namespace quillop::relay
