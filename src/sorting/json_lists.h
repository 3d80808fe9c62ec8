#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/base/json.h"
#include "platform/geometry/point.h"

namespace sheetnest {

/// The elements of a member that is an array; none for any other member.
[[nodiscard]] std::span<const TJson> JsonElements(const TJson& object, std::string_view name);
/// The member's elements when it is an array of numbers only; else none.
[[nodiscard]] std::vector<double> JsonNumbers(const TJson& object, std::string_view name);

[[nodiscard]] TJson PointToJson(TPoint2D point);
[[nodiscard]] TJson PointToJson(const TPoint3D& point);

}  // namespace sheetnest
