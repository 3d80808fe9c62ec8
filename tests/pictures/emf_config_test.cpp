/*
 * Checks how a JSON object is read into the drawing options, which values survive a later load,
 * and how colour text becomes a number with red in its lowest byte.
 */
#include "pictures/emf_config.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace sheetnest {
namespace {

TEST(EmfConfig, ReadsEveryOptionAndAMissingOneAsZero) {
  TEmfFileConfig config;
  config.LoadFromJson(nullptr);
  EXPECT_EQ(config.TextSize, 12);

  config.LoadFromJson(ParseJson(R"({"fill":1,"line_width":3,"line_color":"FF0000","thumbnail_version":1,
    "part_text_size":20,"text_color":"00ff00","contain_part_text":1,"current_part_handle":5,
    "orientation":"NVLANDSCAPE"})"));
  EXPECT_EQ(JsonToString(config.ToJson()),
            R"({"FTextDir":{},"Fill":true,"LineWidth":3,"LineColor":255,"AutoText":true,"TextSize":20,)"
            R"("TextColor":65280,"InnerText":true,"DrawPartHandle":5,"Rotated":true})");

  // A part_text object turns InnerText off although contain_part_text is 1.
  config.LoadFromJson(ParseJson(R"({"contain_part_text":1,"current_part_handle":5,"part_text":{"a":"x","b":[1]}})"));
  EXPECT_FALSE(config.InnerText);
  // Texts merge across loads: "a" is overwritten while "b" stays from the load before, as the JSON
  // text of its array. The other options fall back to zero or false, and a fill of 2 does not
  // count as true.
  config.LoadFromJson(ParseJson(R"({"fill":2,"part_text":{"a":"法兰"}})"));
  EXPECT_EQ(JsonToString(config.ToJson()),
            R"({"FTextDir":{"a":"法兰","b":"[1]"},"Fill":false,"LineWidth":0,"LineColor":0,"AutoText":false,)"
            R"("TextSize":0,"TextColor":0,"InnerText":false,"DrawPartHandle":0,"Rotated":false})");
  EXPECT_EQ(config.GetStr("c"), "");
}

TEST(EmfConfig, AColourIsSixHexadecimalDigits) {
  EXPECT_EQ(TEmfFileConfig::GetColor("12aB9f"), 0x9FAB12);
  // Length counts characters, not bytes: "红色" takes six bytes in UTF-8 and still gives 0.
  for (const char* other_length : {"", "#FF0000", "FFF", "红色"}) EXPECT_EQ(TEmfFileConfig::GetColor(other_length), 0);
  for (const char* bad : {"GG0000", "00000G", "-1-1-1", " 1 1 1", "0x0x0x", "00000红"}) {
    EXPECT_THROW(static_cast<void>(TEmfFileConfig::GetColor(bad)), Exception) << bad;
  }

  TEmfFileConfig config;
  // Loading is not undone on failure: the width is stored before the colour throws, and the text
  // size after it keeps its default 12.
  EXPECT_THROW(config.LoadFromJson({{"line_width", 4}, {"line_color", "yellow"}, {"part_text_size", 3}}), Exception);
  EXPECT_EQ(std::pair(config.LineWidth, config.TextSize), std::pair(4, 12));
}

}  // namespace
}  // namespace sheetnest
