#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "platform/geometry/arc.h"
#include "platform/geometry/point.h"

namespace sheetnest {

/// How the containers hash an item: `std::hash`, widened to pairs and geometry records. Another record becomes an item
/// by having `operator==` and a specialisation of this template.
template <class T>
struct THash : std::hash<T> {};

template <class... Fields>
[[nodiscard]] std::size_t HashFields(const Fields&... fields) {
  constexpr std::size_t kLargePrime = 0x100000001B3;
  std::size_t hash = 0;
  ((hash = (hash + THash<Fields>{}(fields)) * kLargePrime), ...);
  return hash;
}

template <class First, class Second>
struct THash<std::pair<First, Second>> {
  std::size_t operator()(const std::pair<First, Second>& pair) const { return HashFields(pair.first, pair.second); }
};

template <>
struct THash<TPoint2D> {
  std::size_t operator()(TPoint2D point) const { return HashFields(point.X, point.Y); }
};

template <>
struct THash<TArc2D> {
  std::size_t operator()(const TArc2D& arc) const {
    return HashFields(arc.Center, arc.Radius, arc.StartAngle, arc.SweepAngle);
  }
};

}  // namespace sheetnest
