#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace sheetnest {

/// A JSON value whose members keep their order; null stands for "no value". Only a file that builds or walks one
/// includes <nlohmann/json.hpp>, which is slow to compile.
using TJson = nlohmann::ordered_json;

/// Null for a text that is malformed or nested too deeply.
[[nodiscard]] TJson ParseJson(std::string_view text);
/// Compact text. Never throws: malformed UTF-8 in a string is replaced.
[[nodiscard]] std::string JsonToString(const TJson& value, bool escape_non_ascii = false);

// A member that is missing or of another type, or that is asked of something that is no object, reads as absent.

/// Null when absent.
[[nodiscard]] const TJson& JsonMember(const TJson& object, std::string_view name);
[[nodiscard]] std::string JsonString(const TJson& object, std::string_view name, std::string_view absent = {});
[[nodiscard]] int JsonInteger(const TJson& object, std::string_view name, int absent = 0);
[[nodiscard]] double JsonFloat(const TJson& object, std::string_view name, double absent = 0);
[[nodiscard]] bool JsonBool(const TJson& object, std::string_view name, bool absent = false);

}  // namespace sheetnest
