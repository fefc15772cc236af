// The relay's reading of a page's message: what it takes, what it refuses, and that a
// signal's data comes back as the very bytes sent.
#include "relay/client_message.h"

#include <gtest/gtest.h>

#include <string>

#include "relay/json_scan.h"

namespace quillop::relay {
namespace {

const std::string kRoom(32, 'a');
const std::string kToken(64, '0');

std::string join_text(const std::string& room, const std::string& token) {
  return R"({"type":"join","room":")" + room + R"(","token":")" + token + R"("})";
}

TEST(ClientMessage, ReadsAJoin) {
  const std::string text =
      " {\"token\" : \"" + kToken + "\",\"type\":\"join\",\n\"room\":\"" + kRoom + "\"} ";
  auto message = parse_client_message(text);  // views into `text`
  ASSERT_TRUE(message);
  EXPECT_EQ(message->kind, ClientMessage::Kind::kJoin);
  EXPECT_EQ(message->room, kRoom);
  EXPECT_EQ(message->token, kToken);
}

TEST(ClientMessage, KeepsASignalsDataByteForByte) {
  const std::string data =
      R"({ "sdp" : "v=0\r\no=- 1 2 IN IP4 127.0.0.1", "n":-1.5e+3, "u":"\u00e9é🐦", "l":[true,false,null,{}] })";
  const std::string text = R"({"type":"signal","data":)" + data + "}";
  auto message = parse_client_message(text);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->kind, ClientMessage::Kind::kSignal);
  EXPECT_EQ(message->data, data);
}

TEST(ClientMessage, RefusesWhatIsNotAMessageOfTheProtocol) {
  const std::string deep = std::string(kJsonDepth, '[') + std::string(kJsonDepth, ']');
  const std::string cases[] = {
      "",
      "null",
      "[]",
      "{}",
      R"({"type":"hello"})",
      R"({"type":"signal"})",                // no data
      R"({"type":"signal","data":"text"})",  // data not an object
      R"({"type":"signal","data":[1]})",
      R"({"type":"signal","data":{},"extra":1})",        // unknown key
      R"({"type":"signal","data":{},"type":"signal"})",  // repeated key
      R"({"type":"signal","data":{},"room":")" + kRoom + "\"}",
      R"({"type":"signal","data":{}} {})",     // something after
      R"({"type":"signal","data":{"a":1,}})",  // trailing comma
      R"({"type":"signal","data":{"a":01}})",  // leading zero
      R"({"type":"signal","data":{"a":1.}})",
      R"({"type":"signal","data":{"a":-}})",
      R"({"type":"signal","data":{"a":tru}})",
      R"({"type":"signal","data":{"a":"\x"}})",  // bad escape
      R"({"type":"signal","data":{"a":"\u12"}})",
      "{\"type\":\"signal\",\"data\":{\"a\":\"\x01\"}}",              // raw control character
      "{\"type\":\"signal\",\"data\":{\"a\":\"\xC0\xAF\"}}",          // overlong UTF-8
      "{\"type\":\"signal\",\"data\":{\"a\":\"\xED\xA0\x80\"}}",      // a surrogate
      "{\"type\":\"signal\",\"data\":{\"a\":\"\xF4\x90\x80\x80\"}}",  // past U+10FFFF
      "{\"type\":\"signal\",\"data\":{\"a\":\"\xE2\x82\"}}",          // cut short
      R"({"type":"signal","data":{"a":)" + deep + "}}",               // nested too deep
      R"({"type":"signal","data":{"a":"open})",
      join_text(kRoom, kToken).substr(0, 40),
      join_text(std::string(31, 'a'), kToken),
      join_text(std::string(33, 'a'), kToken),
      join_text(std::string(32, 'A'), kToken),  // uppercase
      join_text(kRoom, std::string(64, 'g')),
      join_text(kRoom, std::string(63, '0')),
      join_text("\\u0061" + std::string(26, 'a'), kToken),  // an escape in the room
      R"({"type":"join","room":")" + kRoom + R"(","token":")" + kToken + R"(","data":{}})",
      R"({"type":"join","room":")" + kRoom + R"("})",
      R"({"typ\u0065":"join","room":")" + kRoom + R"(","token":")" + kToken + R"("})",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(parse_client_message(text)) << text;
  }
}

TEST(ClientMessage, TakesNestingUpToItsDepth) {
  // The signal's object is one level, the message another.
  int inner = kJsonDepth - 2;
  std::string data = "{\"a\":" + std::string(inner, '[') + std::string(inner, ']') + "}";
  EXPECT_TRUE(parse_client_message(R"({"type":"signal","data":)" + data + "}"));
}

}  // namespace
}  // namespace quillop::relay
