#pragma once

#include <vector>

#include "platform/geometry/arc.h"

namespace sheetnest {

/// Directions from a centre, counter-clockwise from the first.
struct TAngleRange {
  double Start = 0;
  double Sweep = 0;

  /// On the circle of that arc.
  [[nodiscard]] TArc2D On(const TArc2D& arc) const { return {arc.Center, arc.Radius, Start, Sweep}; }
};

/// The directions that both arcs cover, whichever way they run: none, one or two ranges. Centres and radii are not
/// compared.
[[nodiscard]] std::vector<TAngleRange> SharedAngles(const TArc2D& a, const TArc2D& b);

}  // namespace sheetnest
