// The relay's rules on a virtual clock: who meets whom, what passes between them, and every
// refusal, each with what the refused peer and the other peer are sent.
#include "relay/relay_core.h"

#include <gtest/gtest.h>

#include <string>

namespace quillop::relay {

// GoogleTest finds this printer by argument-dependent lookup, so it must sit in Delivery's
// namespace. It shows a failing Delivery as its peer and text. Any Delivery whose refusal field
// holds a reason is tagged, since the refusal helper below sets that field for messages after
// which the peer is closed.
void PrintTo(const Delivery& d, std::ostream* os) {
  *os << "to " << d.to << ": " << d.text << (d.refusal ? " (then closed)" : "");
}

namespace {

using Clock = RelayCore::Clock;
using namespace std::chrono_literals;

// A 32-character room id. RefusesANewRoomPastItsLimit builds a second id of the same length from
// 'e' to name a different room.
const std::string kRoom = "0123456789abcdef0123456789abcdef";
// Two 64-character tokens that differ, so kOtherToken is always the wrong token for a room that
// kToken opened.
const std::string kToken(64, 'c');
const std::string kOtherToken(64, 'd');

// Built by plain concatenation with no escaping; the ids and tokens used here hold no quote
// characters.
std::string join_text(const std::string& room, const std::string& token) {
  return R"({"type":"join","room":")" + room + R"(","token":")" + token + R"("})";
}

// The data is inserted as raw JSON text, so callers pass a JSON value, and expectations compare
// the exact bytes.
std::string signal_text(const std::string& data) {
  return R"({"type":"signal","data":)" + data + "}";
}

// A core with a clock the test moves, and what the core said to each peer.
class RelayCoreTest : public ::testing::Test {
 protected:
  // Rebuilds the core from the current limits and drops every peer and room. A test that changes
  // limits calls SetUp again, and RefusesMessagesOutOfTurn calls it to start each case afresh.
  void SetUp() override { core = RelayCore(limits); }

  // Each helper gathers what one core call produced into a fresh Out and returns it, so a test
  // sees only that step's deliveries. origin_allowed stands in for the result of the origin check.
  std::vector<Delivery> open(PeerId peer, bool origin_allowed = true) {
    RelayCore::Out out;
    core.open(peer, origin_allowed, now, out);
    return out;
  }
  // Passing false for is_text presents the text as a binary frame.
  std::vector<Delivery> send(PeerId peer, const std::string& text, bool is_text = true) {
    RelayCore::Out out;
    core.receive(peer, text, is_text, now, out);
    return out;
  }
  std::vector<Delivery> close(PeerId peer) {
    RelayCore::Out out;
    core.close(peer, out);
    return out;
  }
  // Runs the core's timed checks at the current now, which the tests show as room expiry and the
  // join deadline.
  std::vector<Delivery> sweep() {
    RelayCore::Out out;
    core.sweep(now, out);
    return out;
  }
  // Two peers, 1 and 2, in kRoom.
  void meet() {
    // The comma operator opens 1 before 2. Their outputs, like the first join's, are discarded.
    open(1), open(2);
    send(1, join_text(kRoom, kToken));
    // ASSERT_EQ here returns only from meet, so a test calling it goes on after a failure.
    ASSERT_EQ(send(2, join_text(kRoom, kToken)).size(), 2u);
  }

  // No reason means the peer stays open after this message.
  static Delivery plain(PeerId to, std::string text) { return {to, std::move(text), std::nullopt}; }
  // The text is whatever error_message gives for the reason, so these tests do not fix the wording
  // of refusals.
  static Delivery refusal(PeerId to, Reason reason) { return {to, error_message(reason), reason}; }

  RelayLimits limits;
  RelayCore core;
  // Tests move now forward by hand; the core learns the time only through these calls.
  Clock::time_point now = Clock::time_point() + 1000h;
};

using Deliveries = std::vector<Delivery>;

// The first joiner is told it is alone. The second joiner's own joined message comes before the
// notice to peer 1.
TEST_F(RelayCoreTest, TwoPeersMeetAndTheFirstIsTold) {
  open(1), open(2);
  EXPECT_EQ(send(1, join_text(kRoom, kToken)),
            (Deliveries{plain(1, R"({"type":"joined","peers":1})")}));
  EXPECT_EQ(send(2, join_text(kRoom, kToken)),
            (Deliveries{plain(2, R"({"type":"joined","peers":2})"),
                        plain(1, R"({"type":"peer-joined"})")}));
}

// The offer has odd spacing and an escaped CRLF, so an equal result shows the signal is passed on
// byte for byte, not re-serialized.
TEST_F(RelayCoreTest, ASignalPassesVerbatimBothWays) {
  meet();
  const std::string offer = R"({ "description" : {"type":"offer","sdp":"v=0\r\n"} })";
  const std::string candidate = R"({"candidate":{"candidate":"a","sdpMid":"0"}})";
  EXPECT_EQ(send(1, signal_text(offer)), (Deliveries{plain(2, signal_text(offer))}));
  EXPECT_EQ(send(2, signal_text(candidate)), (Deliveries{plain(1, signal_text(candidate))}));
}

// With no partner, the signal is dropped without a refusal, and the peer stays counted.
TEST_F(RelayCoreTest, ASignalWhileAloneIsDropped) {
  open(1);
  send(1, join_text(kRoom, kToken));
  EXPECT_TRUE(send(1, signal_text("{}")).empty());
  EXPECT_EQ(core.peer_count(), 1u);
}

// After peer 2 leaves, its seat is free, and peer 3 is told it is the second.
TEST_F(RelayCoreTest, TheOtherPeerHearsOfALeavingAndTheSeatCanBeTakenAgain) {
  meet();
  EXPECT_EQ(close(2), (Deliveries{plain(1, R"({"type":"peer-left"})")}));
  open(3);
  EXPECT_EQ(send(3, join_text(kRoom, kToken)),
            (Deliveries{plain(3, R"({"type":"joined","peers":2})"),
                        plain(1, R"({"type":"peer-joined"})")}));
  // Both gone: the room waits, with its token, for the pages to come back.
  close(1), close(3);
  // The empty room still holds kToken, so a join with another token is refused rather than opening
  // the room anew.
  open(4);
  EXPECT_EQ(send(4, join_text(kRoom, kOtherToken)), (Deliveries{refusal(4, Reason::kBadToken)}));
}

// The refusal goes only to the joiner. The room keeps its one peer and still seats a joiner with
// the right token.
TEST_F(RelayCoreTest, AWrongTokenIsRefusedAndTheRoomGoesOn) {
  open(1), open(2);
  send(1, join_text(kRoom, kToken));
  EXPECT_EQ(send(2, join_text(kRoom, kOtherToken)), (Deliveries{refusal(2, Reason::kBadToken)}));
  EXPECT_EQ(core.peer_count(), 1u);
  open(3);
  EXPECT_EQ(send(3, join_text(kRoom, kToken)).size(), 2u);
}

// The refused joiner leaves the pair untouched: a signal still passes between peers 1 and 2.
TEST_F(RelayCoreTest, AThirdJoinerIsRefused) {
  meet();
  open(3);
  EXPECT_EQ(send(3, join_text(kRoom, kToken)), (Deliveries{refusal(3, Reason::kRoomFull)}));
  EXPECT_EQ(send(1, signal_text("{}")), (Deliveries{plain(2, signal_text("{}"))}));
}

// All of peer 1's messages are sent at one instant, so no refill happens. The join used one
// message of the burst, which leaves kMessageBurst - 1 signals. The next signal refuses peer 1,
// and peer 2 is told it left. Peer 2, now alone, sends exactly one message per rate interval for
// ten seconds' worth of messages. Each is dropped for want of a partner, but none is refused.
TEST_F(RelayCoreTest, AFloodIsRefusedAndAPeerWithinTheRateIsNot) {
  meet();
  for (int i = 0; i < static_cast<int>(kMessageBurst) - 1; ++i) {  // the join was one
    ASSERT_EQ(send(1, signal_text("{}")).size(), 1u) << "message " << i;
  }
  EXPECT_EQ(send(1, signal_text("{}")),
            (Deliveries{refusal(1, Reason::kTooFast), plain(2, R"({"type":"peer-left"})")}));
  // Peer 2 sends at the rate, for longer than a burst lasts.
  for (int i = 0; i < 10 * static_cast<int>(kMessagesPerSecond); ++i) {
    // One interval of the allowed rate in seconds, converted to the clock's own duration type.
    now += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1 / kMessagesPerSecond));
    ASSERT_TRUE(send(2, signal_text("{}")).empty()) << "message " << i;
  }
}

TEST_F(RelayCoreTest, AMessageOverTheCapIsRefused) {
  meet();
  // wrap is the whole envelope around an empty "p" string. Padding that string with
  // kMaxMessageBytes - wrap.size() characters makes the message exactly the cap, and one more
  // character puts it one byte over.
  const std::string wrap = signal_text(R"({"p":""})");
  std::string at_cap =
      signal_text(R"({"p":")" + std::string(kMaxMessageBytes - wrap.size(), 'x') + "\"}");
  ASSERT_EQ(at_cap.size(), kMaxMessageBytes);
  EXPECT_EQ(send(1, at_cap), (Deliveries{plain(2, at_cap)}));
  std::string over =
      signal_text(R"({"p":")" + std::string(kMaxMessageBytes - wrap.size() + 1, 'x') + "\"}");
  // The sender is refused as too big, and its partner hears peer-left.
  EXPECT_EQ(send(1, over),
            (Deliveries{refusal(1, Reason::kTooBig), plain(2, R"({"type":"peer-left"})")}));
}

// meet joins both peers at the starting now, so the room's time runs from there. At 60s minus 1ns
// a sweep finds nothing; at exactly 60s both peers are refused and the room is gone. Its id is
// still refused until kExpiredKept has passed and a sweep has run; after that, the same id makes a
// new room with one peer.
TEST_F(RelayCoreTest, ARoomExpiresItsTimeAfterItsFirstJoinAndStaysRefused) {
  limits.room_ttl = 60s;
  // SetUp again so the core is rebuilt with the changed limits.
  SetUp();
  meet();
  now += 60s - 1ns;
  EXPECT_TRUE(sweep().empty());
  now += 1ns;
  EXPECT_EQ(sweep(), (Deliveries{refusal(1, Reason::kExpired), refusal(2, Reason::kExpired)}));
  EXPECT_EQ(core.room_count(), 0u);
  open(3);
  EXPECT_EQ(send(3, join_text(kRoom, kToken)), (Deliveries{refusal(3, Reason::kExpired)}));
  // A day on, the id is forgotten: a link that old makes a room anew.
  now += kExpiredKept;
  sweep();
  open(4);
  EXPECT_EQ(send(4, join_text(kRoom, kToken)),
            (Deliveries{plain(4, R"({"type":"joined","peers":1})")}));
}

// At exactly the room's end, a join finds the room expired with no sweep run. Both the peer
// already inside and the joiner are refused.
TEST_F(RelayCoreTest, AJoinAfterTheEndIsRefusedBeforeAnySweep) {
  limits.room_ttl = 60s;
  SetUp();
  open(1), open(2);
  send(1, join_text(kRoom, kToken));
  now += 60s;
  EXPECT_EQ(send(2, join_text(kRoom, kToken)),
            (Deliveries{refusal(1, Reason::kExpired), refusal(2, Reason::kExpired)}));
}

// Peer 1 opened but never joined, and at exactly kJoinWithin after opening it is closed. Peer 2
// joined, so it stays.
TEST_F(RelayCoreTest, APeerThatNeverJoinsIsClosed) {
  open(1), open(2);
  send(2, join_text(kRoom, kToken));
  now += kJoinWithin - 1ns;
  EXPECT_TRUE(sweep().empty());
  now += 1ns;
  EXPECT_EQ(sweep(), (Deliveries{refusal(1, Reason::kTimeout)}));
}

// A peer refused at open is forgotten: later messages under its id produce nothing, and it is not
// counted.
TEST_F(RelayCoreTest, RefusesAForeignOrigin) {
  EXPECT_EQ(open(1, false), (Deliveries{refusal(1, Reason::kOrigin)}));
  EXPECT_TRUE(send(1, join_text(kRoom, kToken)).empty());  // forgotten: nothing more is said
  EXPECT_EQ(core.peer_count(), 0u);
}

TEST_F(RelayCoreTest, RefusesMessagesOutOfTurn) {
  struct Case {
    const char* what;
    std::string text;
    bool is_text;
    bool joined_first;
  };
  // Each case must be refused as a bad message. The binary frame carries a valid join, so the
  // frame kind alone decides. The second join is refused only because the peer has already joined.
  const Case cases[] = {
      {"a signal before the join", signal_text("{}"), true, false},
      {"a second join", join_text(kRoom, kToken), true, true},
      {"a binary frame", join_text(kRoom, kToken), false, false},
      {"not JSON", "hello", true, false},
  };
  for (const Case& c : cases) {
    // A fresh core for each case, so one case's peer and room do not carry into the next.
    SetUp();
    open(1);
    if (c.joined_first) send(1, join_text(kRoom, kToken));
    EXPECT_EQ(send(1, c.text, c.is_text), (Deliveries{refusal(1, Reason::kBadMessage)})) << c.what;
  }
}

// With max_rooms at 1, a join naming a second id is refused as busy, but joining the room that
// exists does not count as a new room.
TEST_F(RelayCoreTest, RefusesANewRoomPastItsLimit) {
  limits.max_rooms = 1;
  SetUp();
  open(1), open(2), open(3);
  send(1, join_text(kRoom, kToken));
  EXPECT_EQ(send(2, join_text(std::string(32, 'e'), kToken)),
            (Deliveries{refusal(2, Reason::kBusy)}));
  EXPECT_EQ(send(3, join_text(kRoom, kToken)).size(), 2u);  // the room there still takes its peer
}

TEST(RelayCoreIceServers, EachJoinedCarriesItsOwnArray) {
  int made = 0;
  // Default limits and an ICE function the core calls for each joined message it builds. The
  // counter makes each call's array distinct, so each peer's message shows which call produced it.
  RelayCore core({}, [&made] { return "[" + std::to_string(++made) + "]"; });
  auto now = Clock::time_point() + 1h;
  RelayCore::Out out;
  core.open(1, true, now, out);
  core.open(2, true, now, out);
  core.receive(1, join_text(kRoom, kToken), true, now, out);
  core.receive(2, join_text(kRoom, kToken), true, now, out);
  // Peer 2's joined message carries the second array and comes before the notice to peer 1.
  EXPECT_EQ(out, (Deliveries{{1, R"({"type":"joined","peers":1,"iceServers":[1]})", {}},
                             {2, R"({"type":"joined","peers":2,"iceServers":[2]})", {}},
                             {1, R"({"type":"peer-joined"})", {}}}));
  out.clear();
  core.open(3, true, now, out);
  core.receive(3, join_text(kRoom, kOtherToken), true, now, out);
  // The wrong-token join leaves the counter at 2, so the function is not called for a refusal.
  EXPECT_EQ(made, 2) << "a refused join is given no credential";

  // A function that returns an empty string leaves the iceServers field out entirely.
  RelayCore none({}, [] { return std::string(); });
  none.open(1, true, now, out);
  // Cleared after open, so only the join's output is compared.
  out.clear();
  none.receive(1, join_text(kRoom, kToken), true, now, out);
  EXPECT_EQ(out, (Deliveries{{1, R"({"type":"joined","peers":1})", {}}}));
}

}  // namespace
}  // namespace quillop::relay
