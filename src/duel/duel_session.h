// One duel's netcode on one peer: the join (the world and the seed agreed over the link), the
// ticks numbered on one clock, this peer's presses sent tick by tick, the friend's bird
// simulated again from its last confirmed tick as its presses arrive and predicted as "no
// press" beyond, the hash check of each confirmed tick, the start and the fresh games
// scheduled ahead, and the heartbeat behind the connection's state.
//
// The rules that keep both peers one game:
//  - a peer runs tick n only once it knows the friend's presses through n - kLeadTicks, and
//    the friend knows its own through n - kPressWindow (so a packet's 32 ticks always cover
//    what the friend is missing, however many packets were lost);
//  - a start or fresh game asked for before tick n takes effect at tick n + kLeadTicks on
//    both peers, since neither can run that tick before the command has reached it (each
//    tick packet counts the commands sent before it).
// Holds no position of this peer's own bird: the caller steps it and hands its state over.
// Not supported: more than two peers, or a friend whose world or seed changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "duel/bird_step.h"
#include "duel/duel_packets.h"
#include "duel/duel_world.h"
#include "duel/seed_agreement.h"
#include "platform/api/duel_link.h"

namespace quillop {

inline constexpr int kDuelTickMs = 16;
// The ticks of presses each tick packet carries.
inline constexpr std::uint32_t kPressWindow = 32;
// How far a peer runs past the friend's confirmed presses, and how far ahead a command lands:
// 192 ms, more than a link's one-way delay across a continent.
inline constexpr std::uint32_t kLeadTicks = 12;
// The friend's silence after which the link is unstable, and after which the friend has left.
inline constexpr double kUnstableMs = 1000;
inline constexpr double kLeftMs = 5000;

enum class DuelState { waiting, connecting, connected, unstable, left };

struct DuelStatus {
  DuelState state = DuelState::waiting;
  int round_trip_ms = 0;
  bool round_void = false;
};

struct DuelSetup {
  int player = 1;   // 1 for the peer that opened the room, 2 for the one that joined
  DuelWorld world;  // the world this peer would play alone
  Digest secret{};  // from this peer's own entropy
};

// What the caller does at a tick before its step.
struct TickPlan {
  bool fresh_game = false;  // set up a fresh game first
  bool start = false;       // then start it
};

struct DuelCounters {
  std::uint64_t dropped = 0;  // messages refused by the decoder or out of the tick window
  std::uint64_t stale = 0;    // tick packets older than what is known already
  std::uint64_t bytes_sent = 0, bytes_received = 0;
  std::uint64_t resimulated_ticks = 0;
};

class DuelSession {
 public:
  DuelSession(DuelLink& link, DuelSetup setup);
  DuelSession(const DuelSession&) = delete;
  DuelSession& operator=(const DuelSession&) = delete;

  // The join: both known once the friend's hello and secret are in.
  bool ready() const { return world_ && seed_; }
  std::optional<DuelWorld> world() const { return world_; }
  // The seed as the words a SeededRandom takes.
  std::optional<std::array<std::uint32_t, 8>> seed_words() const;
  int player() const { return setup_.player; }
  int friend_player() const { return 3 - setup_.player; }

  DuelStatus status() const;
  const DuelCounters& counters() const { return counters_; }

  // The tick to run next, from 1, and whether it may run now (the rules above).
  std::uint32_t next_tick() const { return own_tick_ + 1; }
  bool may_run() const;
  // Milliseconds from now until the next tick is due: fixed steps, a little longer while
  // this peer runs ahead of the friend.
  int next_tick_delay_ms() const;

  // Ask for a start of the game now waiting, or for a fresh game. Nothing if one is pending.
  void ask_start();
  void ask_fresh_game();
  // Tells a fresh game apart from the last: each counts one more.
  std::uint8_t round() const { return round_; }

  // The tick's commands, asked once before its step.
  TickPlan begin_tick();
  // This peer's tick done: its field, whether its own bird flapped at the tick's start and
  // its bird's state after it. Confirms the friend's bird as far as its presses allow and
  // sends the tick's packet.
  void end_tick(const FieldTick& field, bool flap, const BirdState& own);

  // The friend's bird at its last confirmed tick, and predicted up to the last tick run.
  const BirdState& friend_confirmed() const { return confirmed_; }
  std::uint32_t friend_confirmed_tick() const { return confirmed_tick_; }
  BirdState friend_predicted() const;

  // Sends the newest tick packet again when none went out for a tick (while stalled).
  void poll();
  void leave();

 private:
  void receive(DuelChannel channel, std::span<const std::uint8_t> bytes);
  void take(const HelloPacket& p);
  void take(const RevealPacket& p);
  void take(const CommandPacket& p);
  void take(const LeavePacket& p);
  void take(const TickPacket& p);
  void send(const Packet& packet);
  void send_tick(double now);
  void confirm();
  void predict_from_confirmed();
  // Whether the duel is over for this peer, after `silent_ms` without a word from the friend.
  bool gone(double silent_ms) const;
  void void_round(std::uint32_t tick);
  void schedule(PacketType type);
  bool friend_press(std::uint32_t tick) const;
  double friend_tick_estimate(double now) const;

  static constexpr std::uint32_t kRing = 128;

  DuelLink& link_;
  DuelSetup setup_;
  SeedAgreement seed_agreement_;
  std::optional<DuelWorld> world_;
  std::optional<Digest> seed_;
  bool friend_heard_ = false, friend_left_ = false, refused_ = false, left_ = false;
  double last_heard_ms_ = 0, last_sent_ms_ = -1e9;
  double rtt_ms_ = 0;
  bool rtt_known_ = false;
  std::uint16_t echo_ = 0;
  double echo_taken_ms_ = 0;
  bool echo_known_ = false;

  // This peer's ticks and presses: bit i of own_presses_ is a flap at own_tick_ - i.
  std::uint32_t own_tick_ = 0, own_presses_ = 0, own_hash_ = 0;
  double due_ms_ = 0;
  bool due_known_ = false;

  // Commands: the pending start and fresh game (tick 0 when none), counted both ways.
  std::uint8_t round_ = 0;
  std::uint32_t start_at_ = 0, fresh_at_ = 0;
  std::uint8_t start_round_ = 0, fresh_round_ = 0;
  bool started_ = false;
  std::uint8_t commands_sent_ = 0, commands_received_ = 0;
  std::optional<std::uint8_t> void_round_;

  // The friend: its presses and hashes by tick, what is known of them, its confirmed bird.
  // A press is known for tick t when friend_press_ticks_[t % kRing] == t.
  std::array<bool, kRing> friend_presses_{};
  std::array<std::uint32_t, kRing> friend_press_ticks_{};
  std::array<std::optional<std::pair<std::uint32_t, std::uint32_t>>, kRing> friend_hashes_{};
  std::uint32_t friend_known_ = 0, friend_newest_ = 0, friend_knows_ = 0;
  double friend_newest_at_ms_ = 0;
  std::array<FieldTick, kRing> fields_{};
  BirdState confirmed_;
  std::uint32_t confirmed_tick_ = 0;
  // The friend's bird stepped on without a press from its confirmed tick, kept from tick to
  // tick and started again from the confirmed bird only when a confirmed press differs.
  BirdState predicted_;
  std::uint32_t predicted_tick_ = 0;
  DuelCounters counters_;
};

}  // namespace quillop
