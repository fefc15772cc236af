// A duel on the page: the link its data channels fill and drain (QueuedDuelLink), the
// session over it, and the hand-over to the game that plays it.
//
// Does: the session is made as soon as the page knows which bird it flies, before any
// message can arrive; after every message, key and timer of the duel, what the session sent
// goes to the page's channels and its state to the panel. Once the world and the seed are
// agreed, `play` is handed a window of the agreed world and the duel's seeded random; once the
// friend has left (said so, fell silent 5 s, or the channels closed), `over` is called, from a
// timer of its own so that the game that played it may be destroyed there.
//
// Supported: one duel after another on one page. Not supported: two at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "duel/duel_session.h"
#include "duel/queued_link.h"
#include "platform/random/seeded_random.h"
#include "platform/web/duel_window.h"

namespace quillop {

class WebDuel {
 public:
  using Play = std::function<void(DuelSession&, Window&, RandomSource&)>;
  // The page's one duel, on the page's window `page`; lives as long as the page.
  static WebDuel& open(Window& page, Play play, std::function<void()> over);

  // From the page (duel_page.h).
  void begin(int player);
  void receive(DuelChannel channel, std::span<const std::uint8_t> bytes);
  void lost();
  void leave();

 private:
  WebDuel(Window& page, Play play, std::function<void()> over);
  // What the session sent, to the channels; its state, to the panel; the game started or
  // ended as the session's state says.
  void pump();
  void end();

  Window& page_;
  Play play_;
  std::function<void()> over_;
  std::unique_ptr<QueuedDuelLink> link_;
  std::unique_ptr<DuelSession> session_;
  std::unique_ptr<DuelWindow> window_;
  std::unique_ptr<SeededRandom> random_;
  bool lost_ = false, ending_ = false;
  std::optional<DuelStatus> shown_;
};

}  // namespace quillop
