// The Beast server: a session for each HTTP connection, which either serves a file or becomes
// a WebSocket session, whose messages go to the one RelayCore and whose sends come back from
// it. Everything runs on one io_context thread, so the core needs no lock. Boost.Beast is
// slow to compile: it stays in this file alone.
#include "relay/relay_server.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "relay/origin_policy.h"
#include "relay/relay_core.h"
#include "relay/static_files.h"
#include "relay/turn_servers.h"

namespace quillop::relay {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Sockets open at once, HTTP and WebSocket together; past it a connection is closed unread.
constexpr std::size_t kMaxConnections = 1024;
// Bounds both the reading of each whole request and the writing of each response; a client slower
// than this times out and its session ends.
constexpr auto kRequestWithin = std::chrono::seconds(30);
// The core's sweep runs this often, so room expiry and join timeouts take effect within about a
// second of coming due.
constexpr auto kSweepEvery = std::chrono::seconds(1);
// A header past this many bytes fails the read, and with body_limit(0) so does a request carrying
// a body; in either case the connection closes with no reply.
constexpr std::size_t kMaxRequestHeader = 8 * 1024;

class WebSocketSession;

// State shared by every session and handler. It is touched only from the one thread that runs io.
struct Server {
  // First, so that they outlast the io_context: the sessions its handlers still hold when it
  // stops take themselves off these as they go.
  std::unordered_map<PeerId, std::weak_ptr<WebSocketSession>> peers;
  // Ids start at 1 and only grow, so a departed peer's id is never given to another.
  PeerId next_peer = 1;
  std::size_t connections = 0;
  net::io_context io{1};
  tcp::acceptor acceptor{io};
  net::steady_timer sweeper{io};
  RelayCore core;
  OriginPolicy origins;
  std::optional<std::filesystem::path> root;

  Server(const RelayOptions& options, TurnServers turn)
      : core(RelayLimits{options.room_ttl}, ice_servers(std::move(turn))),
        origins(options.allowed_origins) {}

  // Each join's credential runs from the wall clock's now: the TURN server reads its expiry
  // as Unix time.
  static RelayCore::IceServers ice_servers(TurnServers turn) {
    if (turn.empty()) return {};
    // The lambda owns the TurnServers and builds the JSON again on each call, so each join's
    // credential is timed from its own moment.
    return [turn = std::move(turn)] {
      return ice_servers_json(turn, std::chrono::system_clock::now());
    };
  }

  void deliver(RelayCore::Out& out);
};

void log_refusal(std::string_view what) {
  std::cerr << "quillop-relay: refused " << what << "\n";
}

// Counts a socket against kMaxConnections for as long as it is held.
class ConnectionSlot {
 public:
  explicit ConnectionSlot(Server& server) : server_(&server) { ++server.connections; }
  // The moved-from slot is emptied, so only its last holder decrements. Handing a slot from
  // HttpSession to WebSocketSession therefore leaves the count unchanged.
  ConnectionSlot(ConnectionSlot&& other) noexcept
      : server_(std::exchange(other.server_, nullptr)) {}
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ~ConnectionSlot() {
    if (server_ != nullptr) --server_->connections;
  }

 private:
  Server* server_;
};

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  // The id is taken at construction, but the session enters server_.peers only once the handshake
  // succeeds.
  WebSocketSession(Server& server, tcp::socket socket, ConnectionSlot slot)
      : server_(server), ws_(std::move(socket)), slot_(std::move(slot)), id_(server.next_peer++) {}

  // Erasing here keeps deliver from reaching a session that is gone. Erasing an id that was never
  // entered does nothing.
  ~WebSocketSession() { server_.peers.erase(id_); }

  void start(http::request<http::empty_body> request) {
    bool origin_allowed =
        server_.origins.allows(request[http::field::origin], request[http::field::host]);
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
      response.set(http::field::server, "quillop-relay");
    }));
    // The handshake completes even when the origin failed. The verdict goes to core.open, and
    // whatever the core sends can then travel over the open socket.
    ws_.async_accept(request, [self = shared_from_this(), origin_allowed](beast::error_code error) {
      if (!error) self->opened(origin_allowed);
    });
  }

  // Queues a message; after a refusal nothing more is read and the socket closes once it
  // is written.
  void send(std::string text, bool then_close) {
    // Once a message that closes has been queued, later sends are dropped, so nothing follows a
    // refusal.
    if (closing_) return;
    outbox_.push_back(std::move(text));
    closing_ = then_close;
    // A write starts only when none is running, which keeps a single async_write in flight as the
    // WebSocket stream requires.
    if (!writing_) write_next();
  }

 private:
  void opened(bool origin_allowed) {
    // The session is registered before core.open, so deliveries the open makes to this id find it.
    server_.peers.emplace(id_, weak_from_this());
    RelayCore::Out out;
    server_.core.open(id_, origin_allowed, Clock::now(), out);
    server_.deliver(out);
    read_more();
  }

  // Reads a message in parts, never holding more than one byte past the largest allowed,
  // so that an oversized one is refused with a reason rather than cut off by the stream.
  void read_more() {
    if (closing_) return;
    // room is how many more bytes may arrive: 16385 with an empty buffer, 1 when 16384 are held.
    // The buffer therefore never holds more than kMaxMessageBytes + 1.
    std::size_t room = kMaxMessageBytes + 1 - buffer_.size();
    ws_.async_read_some(buffer_, room,
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                          self->read_part(error);
                        });
  }

  void read_part(beast::error_code error) {
    RelayCore::Out out;
    // After a read error no more reads are made. The core is told the peer closed, and the session
    // lives on only while pending writes still hold it.
    if (error) {
      server_.core.close(id_, out);
      server_.deliver(out);
      return;
    }
    // An unfinished message under the limit keeps reading. One that reached 16385 bytes is handed
    // over unfinished, and its size lets the core refuse it.
    if (!ws_.is_message_done() && buffer_.size() <= kMaxMessageBytes) return read_more();
    std::string message = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    server_.core.receive(id_, message, ws_.got_text(), Clock::now(), out);
    server_.deliver(out);
    // deliver runs before read_more, so a refusal it queued has already set closing_ and no
    // further read starts.
    read_more();
  }

  void write_next() {
    if (outbox_.empty()) {
      writing_ = false;
      if (closing_) close();
      return;
    }
    writing_ = true;
    ws_.text(true);
    // The buffer points into outbox_.front(), which a deque keeps in place while send pushes onto
    // the back. The message is popped only after its write finishes.
    ws_.async_write(net::buffer(outbox_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      self->outbox_.pop_front();
                      if (error) return;
                      self->write_next();
                    });
  }

  void close() {
    // A refused socket closes with the policy-error code; the handler's copy of self keeps the
    // session alive until the close completes.
    ws_.async_close(websocket::close_code::policy_error,
                    [self = shared_from_this()](beast::error_code) {});
  }

  Server& server_;
  websocket::stream<beast::tcp_stream> ws_;
  ConnectionSlot slot_;
  PeerId id_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  bool writing_ = false;
  bool closing_ = false;
};

// A refusal is logged even when its peer is gone, and marks its message as the last before that
// socket closes.
void Server::deliver(RelayCore::Out& out) {
  for (Delivery& delivery : out) {
    if (delivery.refusal) log_refusal("a peer: " + std::string(reason_name(*delivery.refusal)));
    auto found = peers.find(delivery.to);
    if (found == peers.end()) continue;
    if (auto session = found->second.lock()) {
      session->send(std::move(delivery.text), delivery.refusal.has_value());
    }
  }
  out.clear();
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(Server& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)), slot_(server) {}

  void read_request() {
    // A request parser serves a single message, so each request on a kept-alive connection gets a
    // new one.
    parser_.emplace();
    parser_->header_limit(kMaxRequestHeader);
    parser_->body_limit(0);
    stream_.expires_after(kRequestWithin);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       if (!error) self->answer(self->parser_->release());
                     });
  }

 private:
  void answer(http::request<http::empty_body> request) {
    std::string_view target = request.target();
    std::string_view path = target.substr(0, target.find('?'));
    if (path == kRelayPath && websocket::is_upgrade(request)) {
      // The WebSocket has its own timeouts, so the HTTP deadline is cleared before the socket
      // leaves the stream. The slot moves with the socket, so the connection stays counted once.
      stream_.expires_never();
      auto session =
          std::make_shared<WebSocketSession>(server_, stream_.release_socket(), std::move(slot_));
      return session->start(std::move(request));
    }
    // A plain request for /relay gets 404 even when a static folder is served.
    if (!server_.root || path == kRelayPath) return reply(request, http::status::not_found);
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      return reply(request, http::status::method_not_allowed);
    }
    std::optional<std::filesystem::path> file = static_file(*server_.root, target);
    if (!file) return reply(request, http::status::not_found);
    serve(request, *file);
  }

  template <typename Body>
  void start_response(const http::request<http::empty_body>& request,
                      http::response<Body>& response, std::string_view type) {
    // The response copies the request's HTTP version and keep-alive choice; nosniff tells browsers
    // to keep to the given content type.
    response.version(request.version());
    response.keep_alive(request.keep_alive());
    response.set(http::field::server, "quillop-relay");
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, "no-cache");
    response.set("X-Content-Type-Options", "nosniff");
  }

  void reply(const http::request<http::empty_body>& request, http::status status) {
    // The body is the status's reason phrase, such as "Not Found\n". For HEAD it is cleared before
    // prepare_payload, so Content-Length is 0.
    auto response = std::make_shared<http::response<http::string_body>>(status, 11);
    start_response(request, *response, "text/plain; charset=utf-8");
    if (status == http::status::method_not_allowed) response->set(http::field::allow, "GET, HEAD");
    response->body() = std::string(http::obsolete_reason(status)) + "\n";
    if (request.method() == http::verb::head) response->body().clear();
    response->prepare_payload();
    write(response);
  }

  void serve(const http::request<http::empty_body>& request, const std::filesystem::path& path) {
    http::file_body::value_type file;
    beast::error_code error;
    // A file removed or unreadable since static_file checked it fails here and gets 404.
    file.open(path.c_str(), beast::file_mode::scan, error);
    if (error) return reply(request, http::status::not_found);
    // HEAD sends the headers a GET would, with Content-Length taken from the file's size but no
    // body; the file closes when it leaves scope.
    if (request.method() == http::verb::head) {
      auto response = std::make_shared<http::response<http::empty_body>>(http::status::ok, 11);
      start_response(request, *response, mime_type(path));
      response->content_length(file.size());
      return write(response);
    }
    auto response = std::make_shared<http::response<http::file_body>>(http::status::ok, 11);
    start_response(request, *response, mime_type(path));
    response->body() = std::move(file);
    response->prepare_payload();
    write(response);
  }

  template <typename Response>
  void write(std::shared_ptr<Response> response) {
    stream_.expires_after(kRequestWithin);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                        if (error) return;
                        // need_eof is true when the connection is not kept alive, and then the
                        // send side is shut down and the session ends. Otherwise the next request
                        // is read on the same connection.
                        if (response->need_eof()) {
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, error);
                          return;
                        }
                        self->read_request();
                      });
  }

  Server& server_;
  beast::tcp_stream stream_;
  ConnectionSlot slot_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

void accept_next(Server& server) {
  server.acceptor.async_accept([&server](beast::error_code error, tcp::socket socket) {
    // Aborted means the acceptor was closed, which ends the loop. Any other error is skipped and
    // accepting goes on.
    if (error == net::error::operation_aborted) return;
    if (!error) {
      // Past the limit the accepted socket is dropped at the end of this handler, which closes it
      // unread.
      if (server.connections >= kMaxConnections) {
        log_refusal("a connection: busy");
      } else {
        std::make_shared<HttpSession>(server, std::move(socket))->read_request();
      }
    }
    accept_next(server);
  });
}

void sweep_next(Server& server) {
  server.sweeper.expires_after(kSweepEvery);
  server.sweeper.async_wait([&server](beast::error_code error) {
    if (error) return;
    RelayCore::Out out;
    server.core.sweep(Clock::now(), out);
    server.deliver(out);
    sweep_next(server);
  });
}

bool listen(Server& server, const RelayOptions& options) {
  beast::error_code error;
  net::ip::address address = net::ip::make_address(options.address, error);
  tcp::endpoint endpoint(address, options.port);
  // Each step runs only if all the ones before it succeeded, so the first failure is the one
  // printed.
  if (!error) server.acceptor.open(endpoint.protocol(), error);
  if (!error) server.acceptor.set_option(net::socket_base::reuse_address(true), error);
  if (!error) server.acceptor.bind(endpoint, error);
  if (!error) server.acceptor.listen(net::socket_base::max_listen_connections, error);
  if (error) {
    std::cerr << "quillop-relay: cannot listen on " << options.address << ":" << options.port
              << ": " << error.message() << "\n";
    return false;
  }
  tcp::endpoint bound = server.acceptor.local_endpoint();
  std::string shown = bound.address().to_string();
  if (bound.address().is_v6()) shown = "[" + shown + "]";
  std::cout << "quillop-relay: listening on " << shown << ":" << bound.port() << std::endl;
  return true;
}

}  // namespace

int run_relay_server(const RelayOptions& options) {
  auto turn = load_turn_servers(options);
  if (auto* error = std::get_if<std::string>(&turn)) {
    std::cerr << "quillop-relay: " << *error << "\n";
    return 2;
  }
  Server server(options, std::move(std::get<TurnServers>(turn)));
  if (options.static_dir) {
    std::error_code error;
    // The root is made canonical because static_file compares it component by component against
    // canonical file paths.
    std::filesystem::path root = std::filesystem::canonical(*options.static_dir, error);
    if (error || !std::filesystem::is_directory(root)) {
      std::cerr << "quillop-relay: --static " << *options.static_dir << " is not a folder\n";
      return 2;
    }
    server.root = root;
  }
  if (!listen(server, options)) return 1;
  net::signal_set stop(server.io, SIGINT, SIGTERM);
  // A signal stops the io_context; run then returns and the exit status is 0.
  stop.async_wait([&server](beast::error_code, int) { server.io.stop(); });
  accept_next(server);
  sweep_next(server);
  server.io.run();
  return 0;
}

}  // namespace quillop::relay
