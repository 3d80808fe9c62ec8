#include "sorting/json_lists.h"

#include <nlohmann/json.hpp>

namespace sheetnest {

std::span<const TJson> JsonElements(const TJson& object, std::string_view name) {
  const TJson& member = JsonMember(object, name);
  if (!member.is_array()) return {};
  return member.get_ref<const TJson::array_t&>();
}

std::vector<double> JsonNumbers(const TJson& object, std::string_view name) {
  std::vector<double> numbers;
  for (const TJson& element : JsonElements(object, name)) {
    if (!element.is_number()) return {};
    numbers.push_back(element.get<double>());
  }
  return numbers;
}

TJson PointToJson(TPoint2D point) { return TJson::array({point.X, point.Y}); }

TJson PointToJson(const TPoint3D& point) { return TJson::array({point.X, point.Y, point.Z}); }

}  // namespace sheetnest
