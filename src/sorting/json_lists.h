#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/json.h"
#include "platform/geometry/point.h"

namespace sheetnest {

/// The member when it is a whole number that an `int` holds; nothing otherwise.
[[nodiscard]] std::optional<int> JsonId(const TJson& object, std::string_view name);
/// The elements of a member that is an array; none for any other member.
[[nodiscard]] std::span<const TJson> JsonElements(const TJson& object, std::string_view name);
// Each leaves the point as it is unless the member is an array of just its coordinates.
void ReadJsonPoint(const TJson& object, std::string_view name, TPoint2D& point);
void ReadJsonPoint(const TJson& object, std::string_view name, TPoint3D& point);

[[nodiscard]] TJson PointToJson(TPoint2D point);
[[nodiscard]] TJson PointToJson(const TPoint3D& point);

}  // namespace sheetnest
