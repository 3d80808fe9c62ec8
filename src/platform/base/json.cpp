#include "platform/base/json.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace sheetnest {
namespace {

/// Copying and writing a value recurse, so the depth must not be the sender's choice.
constexpr int kMaxJsonDepth = 128;

bool IsTooDeep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      in_string = !in_string;
    } else if (in_string) {
      if (c == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

TJson ParseJson(std::string_view text) {
  if (IsTooDeep(text)) return nullptr;
  TJson value = TJson::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return nullptr;
  return value;
}

std::string JsonToString(const TJson& value, bool escape_non_ascii) {
  return value.dump(-1, ' ', escape_non_ascii, TJson::error_handler_t::replace);
}

const TJson& JsonMember(const TJson& object, std::string_view name) {
  static const TJson kAbsent;
  const auto member = object.find(std::string(name));
  return member == object.end() ? kAbsent : *member;
}

std::string JsonString(const TJson& object, std::string_view name, std::string_view absent) {
  const TJson& member = JsonMember(object, name);
  return member.is_string() ? member.get<std::string>() : std::string(absent);
}

int JsonInteger(const TJson& object, std::string_view name, int absent) {
  using TLimits = std::numeric_limits<int>;
  const double value = JsonFloat(object, name, absent);
  const bool fits = value == std::trunc(value) && value >= TLimits::min() && value <= TLimits::max();
  return fits ? static_cast<int>(value) : absent;
}

double JsonFloat(const TJson& object, std::string_view name, double absent) {
  const TJson& member = JsonMember(object, name);
  return member.is_number() ? member.get<double>() : absent;
}

bool JsonBool(const TJson& object, std::string_view name, bool absent) {
  const TJson& member = JsonMember(object, name);
  return member.is_boolean() ? member.get<bool>() : absent;
}

}  // namespace sheetnest
