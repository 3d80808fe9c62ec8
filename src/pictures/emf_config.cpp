/*
 * Reads the drawing options of a picture from JSON, keeps the parts' texts by key, and writes the
 * whole state out again. The keys read, such as "line_width", differ from those written, such as
 * "LineWidth", so the output of `ToJson` is no input for `LoadFromJson`.
 */
#include "pictures/emf_config.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/base/text.h"

namespace sheetnest {

void TEmfFileConfig::LoadFromJson(const TJson& json) {
  if (json.is_null()) return;
  // Only 1 switches an option on; 2 counts as off.
  const auto is_on = [&json](std::string_view key) { return JsonInteger(json, key) == 1; };
  Fill = is_on("fill");
  LineWidth = JsonInteger(json, "line_width");
  LineColor = GetColor(JsonString(json, "line_color"));
  // The default is true, so options without this key switch the texts in the middle of the parts
  // on.
  AutoText = is_on("thumbnail_version");
  TextSize = JsonInteger(json, "part_text_size");
  TextColor = GetColor(JsonString(json, "text_color"));
  InnerText = is_on("contain_part_text");
  DrawPartHandle = JsonInteger(json, "current_part_handle");
  Rotated = SameText(JsonString(json, "orientation"), "nvLandscape");

  const TJson& texts = JsonMember(json, "part_text");
  if (!texts.is_object()) return;
  for (const auto& [key, text] : texts.items()) {
    // A stored text with the same key is replaced. A value that is not a string is kept as its
    // JSON text.
    FTextDir[key] = text.is_string() ? text.get<std::string>() : JsonToString(text);
  }
  if (DrawPartHandle > 0) InnerText = false;
}

TJson TEmfFileConfig::ToJson() const {
  TJson texts = TJson::object();
  for (const auto& [key, text] : FTextDir) texts[key] = text;
  return {{"FTextDir", std::move(texts)},
          {"Fill", Fill},
          {"LineWidth", LineWidth},
          {"LineColor", LineColor},
          {"AutoText", AutoText},
          {"TextSize", TextSize},
          {"TextColor", TextColor},
          {"InnerText", InnerText},
          {"DrawPartHandle", DrawPartHandle},
          {"Rotated", Rotated}};
}

std::string TEmfFileConfig::GetStr(const std::string& key) const {
  const std::string* text = FTextDir.TryGetValue(key);
  return text ? *text : std::string();
}

TColor TEmfFileConfig::GetColor(std::string_view text) {
  constexpr std::size_t kLength = 6;
  constexpr int kHexadecimal = 16;
  // Characters are counted, not bytes. Six characters take at least six bytes, so the three pairs
  // below stay inside the text.
  if (DecodeUtf8(text).size() != kLength) return clBlack;

  const auto channel = [text](std::size_t index) {
    const char* pair = text.data() + 2 * index;
    unsigned value = 0;
    // Both digits must be consumed: "FF8000" gives 255, 128 and 0, while "1G0000" stops at the G
    // and throws.
    if (std::from_chars(pair, pair + 2, value, kHexadecimal).ptr != pair + 2) {
      throw Exception(fmt::format("'{}' is not a hexadecimal colour.", text));
    }
    return static_cast<int>(value);
  };
  return RgbColor(channel(0), channel(1), channel(2));
}

}  // namespace sheetnest
