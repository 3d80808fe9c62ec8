/*
 * Reads ids, lists and points from JSON without throwing on a member of the wrong type: such a
 * member counts as absent, and a point keeps the value it had.
 */
#include "sorting/json_lists.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace sheetnest {
namespace {

/// The member's elements when it is an array of numbers only; else none.
std::vector<double> JsonNumbers(const TJson& object, std::string_view name) {
  std::vector<double> numbers;
  for (const TJson& element : JsonElements(object, name)) {
    // One element of another type drops the whole list, so no point is filled in half.
    if (!element.is_number()) return {};
    numbers.push_back(element.get<double>());
  }
  return numbers;
}

}  // namespace

std::optional<int> JsonId(const TJson& object, std::string_view name) {
  using TLimits = std::numeric_limits<int>;
  const TJson& member = JsonMember(object, name);
  if (!member.is_number()) return std::nullopt;
  const double value = member.get<double>();
  // The range is checked before the cast, which is undefined for a double that no `int` can hold.
  // 7.0 passes as 7; 7.5 and 3e9 are refused.
  if (value != std::trunc(value) || value < TLimits::min() || value > TLimits::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::span<const TJson> JsonElements(const TJson& object, std::string_view name) {
  const TJson& member = JsonMember(object, name);
  if (!member.is_array()) return {};
  // The span only views the array inside `object`, which must outlive it unchanged.
  return member.get_ref<const TJson::array_t&>();
}

void ReadJsonPoint(const TJson& object, std::string_view name, TPoint2D& point) {
  if (const auto numbers = JsonNumbers(object, name); numbers.size() == 2) point = {numbers[0], numbers[1]};
}

void ReadJsonPoint(const TJson& object, std::string_view name, TPoint3D& point) {
  if (const auto numbers = JsonNumbers(object, name); numbers.size() == 3) point = {numbers[0], numbers[1], numbers[2]};
}

TJson PointToJson(TPoint2D point) { return TJson::array({point.X, point.Y}); }

TJson PointToJson(const TPoint3D& point) { return TJson::array({point.X, point.Y, point.Z}); }

}  // namespace sheetnest
