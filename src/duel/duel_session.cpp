// The duel's netcode on one peer. See duel_session.h for the rules it keeps.
#include "duel/duel_session.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

// Ticks compared across the wrap of a byte: the commands are counted in one.
bool at_least(std::uint8_t have, std::uint8_t want) {
  // Compares the two counts as a signed byte difference. With have 2 and want 250, 2 - 250 is 8
  // modulo 256, so 2 counts as past 250 after the wrap. This holds while the counts stay less than
  // 128 apart.
  return std::int8_t(std::uint8_t(have - want)) >= 0;
}

// An echo_age meaning that no stamp has been heard yet. send_tick caps real ages at 65534, so the
// two can never be confused.
constexpr std::uint16_t kNoEcho = 0xFFFF;

}  // namespace

// The callback captures this, so every message the link delivers reaches receive on this session.
// The hello then offers this peer's world size and its seed commitment.
DuelSession::DuelSession(DuelLink& link, DuelSetup setup)
    : link_(link), setup_(setup), seed_agreement_(setup.player, setup.secret) {
  link_.on_receive([this](DuelChannel channel, std::span<const std::uint8_t> bytes) {
    receive(channel, bytes);
  });
  send(HelloPacket{std::uint16_t(setup_.world.width), std::uint16_t(setup_.world.height),
                   seed_agreement_.commitment()});
}

// Packs the 32 seed bytes little-endian into eight words: bytes 0 to 3 make word 0, with byte 0
// lowest.
std::optional<std::array<std::uint32_t, 8>> DuelSession::seed_words() const {
  if (!seed_) return std::nullopt;
  std::array<std::uint32_t, 8> words{};
  for (int i = 0; i < 32; ++i) words[i / 4] |= std::uint32_t((*seed_)[i]) << (8 * (i % 4));
  return words;
}

DuelStatus DuelSession::status() const {
  DuelStatus s;
  // The round trip is never negative: rounding half up is rounding half away from zero.
  s.round_trip_ms = int(rtt_ms_ + 0.5);
  s.round_void = void_round_ && *void_round_ == round_;
  // Silence is forced to 0 once either side has left or refused, so gone() decides from those
  // flags alone.
  const double silent = left_ || friend_left_ || refused_ ? 0 : link_.now_ms() - last_heard_ms_;
  if (gone(silent))
    s.state = DuelState::left;
  else if (!friend_heard_)
    s.state = DuelState::waiting;
  else if (!ready())
    s.state = DuelState::connecting;
  else
    s.state = silent >= kUnstableMs ? DuelState::unstable : DuelState::connected;
  return s;
}

// Silence counts only once the session is ready; before then, waiting never turns into left here.
bool DuelSession::gone(double silent_ms) const {
  return left_ || friend_left_ || refused_ || (ready() && silent_ms >= kLeftMs);
}

// The next tick may lead the friend's confirmed tick by at most kLeadTicks, and the friend's
// acknowledged tick by at most kPressWindow. Otherwise presses the friend has not acknowledged
// would fall outside the window it reads back.
bool DuelSession::may_run() const {
  const std::uint32_t n = next_tick();
  return ready() && n <= friend_known_ + kLeadTicks && n <= friend_knows_ + kPressWindow &&
         !gone(link_.now_ms() - last_heard_ms_);
}

// The friend's newest tick, plus the time since it arrived and half a round trip, counted in
// ticks. For example, newest 100 heard 30 ms ago with a 20 ms round trip gives 100 + 40 /
// kDuelTickMs.
double DuelSession::friend_tick_estimate(double now) const {
  const double since = now - friend_newest_at_ms_ + rtt_ms_ / 2;
  return friend_newest_ + since / kDuelTickMs;
}

// Returns 0 until the first end_tick sets a due time. It rounds up, so a tick is never run early.
int DuelSession::next_tick_delay_ms() const {
  if (!due_known_) return 0;
  return std::max(0, int(std::ceil(due_ms_ - link_.now_ms())));
}

void DuelSession::schedule(PacketType type) {
  // Both commands take effect kLeadTicks past the next tick. A restart names round_ + 1, the round
  // it begins. commands_sent_ travels in every tick packet, so the friend can hold back presses
  // until the command itself has arrived.
  const std::uint32_t at = next_tick() + kLeadTicks;
  if (type == PacketType::start) {
    start_at_ = at;
    start_round_ = round_;
    send(CommandPacket{type, at, round_});
  } else {
    fresh_at_ = at;
    fresh_round_ = std::uint8_t(round_ + 1);
    send(CommandPacket{type, at, fresh_round_});
  }
  ++commands_sent_;
}

void DuelSession::ask_start() {
  if (!ready() || started_ || (start_at_ && start_round_ == round_)) return;
  schedule(PacketType::start);
}

void DuelSession::ask_fresh_game() {
  if (!ready() || (fresh_at_ && fresh_round_ == std::uint8_t(round_ + 1))) return;
  schedule(PacketType::restart);
}

TickPlan DuelSession::begin_tick() {
  const std::uint32_t n = next_tick();
  TickPlan plan;
  // A restart is applied before a start. A start still pending for the old round then no longer
  // matches round_ and never fires.
  if (fresh_at_ == n && fresh_round_ == std::uint8_t(round_ + 1)) {
    plan.fresh_game = true;
    round_ = fresh_round_;
    fresh_at_ = 0;
    started_ = false;
    // The last round's presses no longer matter: the friend's bird starts afresh here.
    confirmed_ = fresh_bird(friend_player(), world_->height);
    // Confirmation resumes at tick n, stepping from the fresh bird.
    confirmed_tick_ = n - 1;
    predict_from_confirmed();
  }
  if (start_at_ == n && start_round_ == round_ && !started_) {
    plan.start = true;
    started_ = true;
    start_at_ = 0;
  }
  return plan;
}

void DuelSession::end_tick(const FieldTick& field, bool flap, const BirdState& own) {
  own_tick_ = field.tick;
  own_presses_ = (own_presses_ << 1) | (flap ? 1u : 0u);
  own_hash_ = bird_hash(own, own_tick_);
  // Fields are kept in a ring indexed by tick modulo kRing, and confirm and the prediction read
  // them back from there. A slot is overwritten kRing ticks later.
  fields_[own_tick_ % kRing] = field;
  // Confirming first lets the prediction below extend from the newest confirmed bird rather than
  // from a stale one.
  confirm();
  while (predicted_tick_ < own_tick_) {
    ++predicted_tick_;
    predicted_ = step_bird(predicted_, false, fields_[predicted_tick_ % kRing], world_->height);
  }
  const double now = link_.now_ms();
  send_tick(now);

  // Fixed steps on this peer's clock; a little longer while it runs ahead of the friend. A
  // tick late by more than a step (a stall, a busy machine) starts the steps afresh rather
  // than hurry to catch up.
  if (!due_known_ || due_ms_ < now - kDuelTickMs) due_ms_ = now;
  due_known_ = true;
  double slow = 0;
  if (friend_newest_ > 0) {
    const double ahead = next_tick() - friend_tick_estimate(now);
    // For example, 2.7 ticks ahead adds 2 ms to this step; the extra is capped at 4 ms, and
    // nothing is added at 1.5 ticks or less.
    if (ahead > 1.5) slow = std::min(4.0, std::floor(ahead));
  }
  due_ms_ += kDuelTickMs + slow;
}

bool DuelSession::friend_press(std::uint32_t tick) const {
  // The slot must hold this very tick; an entry left from kRing ticks earlier counts as no press.
  return friend_press_ticks_[tick % kRing] == tick && friend_presses_[tick % kRing];
}

void DuelSession::confirm() {
  // Confirms only ticks for which both the friend's presses and this peer's own field are known.
  const std::uint32_t limit = std::min(friend_known_, own_tick_);
  while (confirmed_tick_ < limit) {
    const std::uint32_t t = confirmed_tick_ + 1;
    const bool press = friend_press(t);
    confirmed_ = step_bird(confirmed_, press, fields_[t % kRing], world_->height);
    confirmed_tick_ = t;
    // A tick confirmed without a press is the very step the prediction took: it stays.
    if (press || predicted_tick_ < t) predict_from_confirmed();
    ++counters_.resimulated_ticks;
    const auto& hash = friend_hashes_[t % kRing];
    // The bird is compared only when the friend's hash stored in this slot is for this exact tick.
    // A mismatch voids the round.
    if (hash && hash->first == t && hash->second != bird_hash(confirmed_, t)) void_round(t);
  }
}

BirdState DuelSession::friend_predicted() const {
  BirdState bird = predicted_;
  // Works on a copy: the stored prediction is left unchanged.
  for (std::uint32_t t = predicted_tick_ + 1; t <= own_tick_; ++t)
    bird = step_bird(bird, false, fields_[t % kRing], world_->height);
  return bird;
}

void DuelSession::predict_from_confirmed() {
  predicted_ = confirmed_;
  predicted_tick_ = confirmed_tick_;
}

void DuelSession::void_round(std::uint32_t tick) {
  // A round is voided once; the packet names the tick whose hashes disagreed.
  if (void_round_ && *void_round_ == round_) return;
  void_round_ = round_;
  send(CommandPacket{PacketType::voided, tick, round_});
}

void DuelSession::poll() {
  // Nothing goes to a friend who has gone, nor after this peer's own leave.
  if (left_ || friend_left_ || refused_) return;
  const double now = link_.now_ms();
  // Keeps tick packets flowing, one every kDuelTickMs, while no tick runs, for example while
  // may_run holds the game back. Tick 0 is never sent, since decoders refuse it.
  if (ready() && own_tick_ > 0 && now - last_sent_ms_ >= kDuelTickMs) send_tick(now);
}

void DuelSession::leave() {
  if (left_) return;
  send(LeavePacket{});
  left_ = true;
}

void DuelSession::send_tick(double now) {
  TickPacket p;
  p.tick = own_tick_;
  p.presses = own_presses_;
  p.newest_received = friend_known_;
  p.commands_sent = commands_sent_;
  p.bird_hash = own_hash_;
  // Only the low 16 bits of the clock are sent, and the round-trip sample is computed in the same
  // 16 bits.
  p.stamp = std::uint16_t(std::int64_t(now));
  p.echo = echo_;
  p.echo_age = echo_known_ ? std::uint16_t(std::min(65534.0, now - echo_taken_ms_)) : kNoEcho;
  p.round = round_;
  const PacketBytes bytes = write_packet(p);
  counters_.bytes_sent += bytes.size;
  link_.send(DuelChannel::unreliable, bytes.view());
  last_sent_ms_ = now;
}

void DuelSession::send(const Packet& packet) {
  const PacketBytes bytes = write_packet(packet);
  counters_.bytes_sent += bytes.size;
  link_.send(packet_channel(packet), bytes.view());
}

void DuelSession::receive(DuelChannel channel, std::span<const std::uint8_t> bytes) {
  // Every message is counted, dropped ones included. After this peer's own leave, packets are
  // decoded and then ignored without counting as dropped.
  counters_.bytes_received += bytes.size();
  const Decoded decoded = decode_packet(channel, bytes);
  if (!decoded.packet || left_) {
    if (!decoded.packet) ++counters_.dropped;
    return;
  }
  std::visit([this](const auto& p) { take(p); }, *decoded.packet);
}

void DuelSession::take(const HelloPacket& p) {
  const DuelWorld proposed{p.width, p.height};
  // A second hello is dropped. An invalid world offered before any world is agreed refuses the
  // whole duel.
  if (world_ || !valid_duel_world(proposed)) {
    ++counters_.dropped;
    if (!world_) refused_ = true;
    return;
  }
  friend_heard_ = true;
  last_heard_ms_ = link_.now_ms();
  world_ = agree_duel_world(setup_.world, proposed);
  confirmed_ = fresh_bird(friend_player(), world_->height);
  predict_from_confirmed();
  seed_agreement_.take_commitment(p.commitment);
  send(RevealPacket{*seed_agreement_.reveal()});
}

void DuelSession::take(const RevealPacket& p) {
  // A reveal before the hello, or after the seed is set, is dropped.
  if (!world_ || seed_) {
    ++counters_.dropped;
    return;
  }
  if (seed_agreement_.take_reveal(p.secret))
    seed_ = seed_agreement_.seed();
  else
    refused_ = true;  // a secret that is not the one committed to: no seed, no duel
}

void DuelSession::take(const CommandPacket& p) {
  if (!ready()) {
    ++counters_.dropped;
    return;
  }
  switch (p.type) {
    case PacketType::start:
      ++commands_received_;
      // When both peers ask to start, the earlier tick wins on each side, so both settle on the
      // same start.
      if (p.round == round_ && !started_ &&
          (!start_at_ || start_round_ != round_ || p.tick < start_at_)) {
        start_at_ = p.tick;
        start_round_ = p.round;
      }
      break;
    case PacketType::restart:
      ++commands_received_;
      // The same rule as for start: the earliest tick for round_ + 1 wins.
      if (p.round == std::uint8_t(round_ + 1) &&
          (!fresh_at_ || fresh_round_ != p.round || p.tick < fresh_at_)) {
        fresh_at_ = p.tick;
        fresh_round_ = p.round;
      }
      break;
    // A voided packet is not counted, just as void_round does not count it in commands_sent_.
    default:  // voided
      if (p.round == round_) void_round_ = round_;
      break;
  }
}

void DuelSession::take(const LeavePacket&) {
  friend_left_ = true;
}

void DuelSession::take(const TickPacket& p) {
  if (!ready()) return;
  // The friend runs no further ahead than this peer's presses let it, and cannot have heard
  // of a tick not yet sent.
  if (p.tick > own_tick_ + kLeadTicks + 1 || p.newest_received > own_tick_) {
    ++counters_.dropped;
    return;
  }
  const double now = link_.now_ms();
  friend_heard_ = true;
  last_heard_ms_ = now;
  if (p.tick >= friend_newest_) {
    echo_ = p.stamp;
    echo_taken_ms_ = now;
    echo_known_ = true;
    if (p.echo_age != kNoEcho) {
      // For example, now 5000, echo 4900 and age 30 give 5000 - 4900 - 30 = 70 ms, computed modulo
      // 65536. Only packets at least as new as any heard before feed the echo and the round trip.
      const double sample =
          double(std::uint16_t(std::uint16_t(std::int64_t(now)) - p.echo - p.echo_age));
      // Each new sample moves the round trip an eighth of the way toward it.
      rtt_ms_ = rtt_known_ ? rtt_ms_ * 0.875 + sample * 0.125 : sample;
      rtt_known_ = true;
    }
  }
  friend_knows_ = std::max(friend_knows_, p.newest_received);
  if (p.tick <= friend_known_) {
    ++counters_.stale;
    return;
  }
  // Presses counted after a command not yet here wait for it: the next packets carry them.
  if (!at_least(commands_received_, p.commands_sent)) return;

  // Unpacks the presses newest first into the ring. It stops at ticks already confirmed, and i <
  // p.tick keeps t at 1 or more.
  for (std::uint32_t i = 0; i < kPressWindow && i < p.tick; ++i) {
    const std::uint32_t t = p.tick - i;
    if (t <= friend_known_) break;
    friend_presses_[t % kRing] = (p.presses >> i) & 1u;
    friend_press_ticks_[t % kRing] = t;
  }
  friend_hashes_[p.tick % kRing] = std::pair{p.tick, p.bird_hash};
  if (p.tick > friend_newest_) {
    friend_newest_ = p.tick;
    friend_newest_at_ms_ = now;
  }
  while (friend_press_ticks_[(friend_known_ + 1) % kRing] == friend_known_ + 1) ++friend_known_;
  confirm();
}

}  // namespace quillop
