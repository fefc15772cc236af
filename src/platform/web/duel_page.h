// The page's side of a duel, as web_duel.cpp calls it, and the calls the page makes back.
//
// Binds: duel_panel.js (the "Duel online" choice, the room's link and the panel's lines),
// duel_join.js (the join's steps: the room, the relay, the peer), duel_peer.js (the data
// channels). See each file's head for the browser's APIs it holds.
//
// Supported: one duel at a time, one friend. Not supported: a page opened from disk, which
// has no relay to reach (the choice is not shown there).
#pragma once

#include <cstdint>

extern "C" {

// Shows the "Duel online" choice, and joins the room of the page's own link, if it has one.
void quillop_duel_listen(void);
// Sends `length` bytes on the data channel `channel` (0 reliable and ordered, 1 unordered with
// no retransmission); a message for a channel not yet open waits for it on the reliable one,
// and is dropped on the other.
void quillop_duel_send(int channel, const std::uint8_t* bytes, int length);
// The connection's state for the panel (0 waiting, 1 connecting, 2 connected, 3 unstable,
// 4 left), its round trip in ms, and which bird this page flies (1 or 2).
void quillop_duel_show(int state, int round_trip_ms, int player);
// The duel is over: the page closes its channels and its relay socket.
void quillop_duel_close(void);

// Called by the page.
// The friend is found: this page is `player` (1 opened the room, 2 joined it).
void quillop_web_duel_begin(int player);
// Where the page puts a message of `length` bytes before quillop_web_duel_message; null
// for one too long for any packet.
std::uint8_t* quillop_web_duel_buffer(int length);
void quillop_web_duel_message(int channel, int length);
// The channels closed or the connection failed: the friend is gone.
void quillop_web_duel_lost(void);
// The page is closing: the friend is told.
void quillop_web_duel_leave(void);
}
