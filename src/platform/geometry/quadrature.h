#pragma once

#include <array>
#include <utility>

namespace sheetnest {

/// The five-point Gauss-Legendre integral, which is exact up to degree nine. The function gives numbers or points.
template <class Function>
[[nodiscard]] auto Integrate(const Function& function, double from, double to) {
  constexpr double kMiddleWeight = 128.0 / 225;
  constexpr std::array<std::pair<double, double>, 2> kNodesAndWeights{
      {{0.5384693101056831, 0.47862867049936647}, {0.906179845938664, 0.23692688505618908}}};
  const double middle = (from + to) / 2;
  const double half = (to - from) / 2;
  auto sum = function(middle) * kMiddleWeight;
  for (const auto& [node, weight] : kNodesAndWeights) {
    sum += (function(middle - half * node) + function(middle + half * node)) * weight;
  }
  return sum * half;
}

}  // namespace sheetnest
