/*
 * Checks that the JSON helpers answer bad input with null or the caller's default instead of an
 * error.
 */
#include "platform/base/json.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace sheetnest {
namespace {

TEST(Json, MalformedAndBottomlessTextsAreNull) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  for (const std::string& text : {std::string(), std::string("{\"a\":"), std::string("[1e999]"), deep}) {
    EXPECT_TRUE(ParseJson(text).is_null());
  }
  // The escaped quote does not end the string, so the brackets after it are text and must not
  // count as nesting.
  EXPECT_TRUE(ParseJson("\"\\\"" + deep + "\"").is_string());
}

TEST(Json, MembersOfAnotherTypeReadAsAbsent) {
  const TJson json = ParseJson(R"({"text": "7", "whole": 3.0, "half": 0.5, "huge": 5000000000, "list": [1]})");
  EXPECT_EQ(JsonInteger(json, "whole"), 3);
  // A whole number written as 3.0 is accepted above, but 5000000000 does not fit a 32-bit integer
  // and reads as absent.
  for (const char* name : {"text", "half", "huge", "list", "missing"})
    EXPECT_EQ(JsonInteger(json, name, -1), -1) << name;
  EXPECT_EQ(JsonString(json, "half", "none"), "none");
  EXPECT_TRUE(JsonBool(json, "whole", true));
  EXPECT_EQ(JsonFloat(JsonMember(json, "list"), "half", 2), 2);
}

TEST(Json, WritesInOrderAndSurvivesMalformedUtf8) {
  EXPECT_EQ(JsonToString({{"z", "板"}, {"a", "\xFF"}}, true), R"({"z":"\u677f","a":"\ufffd"})");
}

}  // namespace
}  // namespace sheetnest
