// The page's duel: the session over the queued link, drained after every event of the duel.
// See web_duel.h.
#include "platform/web/web_duel.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <utility>

#include "platform/web/duel_page.h"
#include "platform/web/web_page.h"

namespace quillop {

namespace {

// Set by the first WebDuel::open and never deleted; every call from the page below does nothing
// while it is still null.
WebDuel* the_duel = nullptr;

// Where the page puts each message it received: more than the largest packet.
std::array<std::uint8_t, 1024> message_buffer;

// Each of the eight random words gives four bytes, lowest first: byte 5 of the secret is bits 8 to
// 15 of words[1].
Digest browser_secret() {
  std::array<std::uint32_t, 8> words{};
  quillop_random_fill(words.data(), static_cast<int>(words.size()));
  Digest secret{};
  for (std::size_t i = 0; i < secret.size(); ++i) secret[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
  return secret;
}

}  // namespace

// Only the first call builds the duel and starts listening; later calls get the same duel and
// their arguments are ignored.
WebDuel& WebDuel::open(Window& page, Play play, std::function<void()> over) {
  if (!the_duel) {
    the_duel = new WebDuel(page, std::move(play), std::move(over));  // lives as long as the page
    quillop_duel_listen();
  }
  return *the_duel;
}

WebDuel::WebDuel(Window& page, Play play, std::function<void()> over)
    : page_(page), play_(std::move(play)), over_(std::move(over)) {}

// Ignored while a session runs or is ending, and for any player but 1 or 2. The link is made first
// because the session is built over it.
void WebDuel::begin(int player) {
  if (session_ || ending_ || (player != 1 && player != 2)) return;
  link_ = std::make_unique<QueuedDuelLink>([] { return emscripten_get_now(); });
  const DuelWorld world{page_.screen_width(), page_.screen_height()};
  session_ = std::make_unique<DuelSession>(*link_, DuelSetup{player, world, browser_secret()});
  pump();
}

// Bytes are queued on the link, then pump sends the session's replies and updates the panel.
void WebDuel::receive(DuelChannel channel, std::span<const std::uint8_t> bytes) {
  if (!session_ || ending_) return;
  link_->deliver(channel, bytes);
  pump();
}

// The session does not report this state itself; lost_ makes pump treat it as left.
void WebDuel::lost() {
  if (!session_ || ending_) return;
  lost_ = true;
  pump();
}

void WebDuel::leave() {
  if (!session_ || ending_) return;
  session_->leave();
  pump();
}

// Sends go out before the status is read. The panel is told only when the state or the round trip
// changes.
void WebDuel::pump() {
  if (!session_ || ending_) return;
  for (const QueuedDuelLink::Message& m : link_->take_outgoing())
    quillop_duel_send(m.channel == DuelChannel::reliable ? 0 : 1, m.bytes.data(),
                      int(m.bytes.size()));
  DuelStatus status = session_->status();
  if (lost_) status.state = DuelState::left;
  if (!shown_ || shown_->state != status.state || shown_->round_trip_ms != status.round_trip_ms) {
    quillop_duel_show(int(status.state), status.round_trip_ms, session_->player());
    shown_ = status;
  }
  // Returns before the window check, so a duel that ends starts no game.
  if (status.state == DuelState::left) {
    end();
    return;
  }
  // Runs once per duel, when the session is ready; the nested pump sends what play's first tick
  // queued.
  if (!window_ && session_->ready()) {
    const DuelWorld world = *session_->world();
    window_ = std::make_unique<DuelWindow>(page_, world.width, world.height, [this] { pump(); });
    random_ = std::make_unique<SeededRandom>(*session_->seed_words());
    quillop_page_show_world(world.width, world.height);
    play_(*session_, *window_, *random_);
    pump();  // what the game's first tick sent
  }
}

// ending_ makes every entry point return early until the deferred reset clears it.
void WebDuel::end() {
  ending_ = true;
  if (window_) window_->close();
  quillop_duel_close();
  // Out of the game's own call: the game may be destroyed there.
  page_.after(0, [this] {
    // The page's own world is restored only when a duel game was shown.
    if (window_) quillop_page_show_world(page_.screen_width(), page_.screen_height());
    over_();
    window_.reset();
    random_.reset();
    session_.reset();
    link_.reset();
    shown_.reset();
    lost_ = ending_ = false;
  });
}

}  // namespace quillop

// The page's calls back into the duel.
extern "C" {

void quillop_web_duel_begin(int player) {
  if (quillop::the_duel) quillop::the_duel->begin(player);
}

// Null for a negative length or one over the buffer's 1024 bytes.
std::uint8_t* quillop_web_duel_buffer(int length) {
  if (length < 0 || std::size_t(length) > quillop::message_buffer.size()) return nullptr;
  return quillop::message_buffer.data();
}

void quillop_web_duel_message(int channel, int length) {
  if (!quillop::the_duel || length < 0 || std::size_t(length) > quillop::message_buffer.size())
    return;
  // Any channel other than 0 counts as the unreliable one.
  quillop::the_duel->receive(
      channel == 0 ? quillop::DuelChannel::reliable : quillop::DuelChannel::unreliable,
      {quillop::message_buffer.data(), std::size_t(length)});
}

void quillop_web_duel_lost(void) {
  if (quillop::the_duel) quillop::the_duel->lost();
}

void quillop_web_duel_leave(void) {
  if (quillop::the_duel) quillop::the_duel->leave();
}
}
