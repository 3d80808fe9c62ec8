/*
 * Orders the two arcs by start direction, then measures the overlap from the angle by which the
 * second starts later.
 */
#include "coedge/arc_overlap.h"

#include <algorithm>

namespace sheetnest {
namespace {

TAngleRange RangeOf(const TArc2D& arc) {
  return {arc.IsClockwise() ? arc.EndAngle() : RadNormalize(arc.StartAngle), std::abs(arc.SweepAngle)};
}

}  // namespace

std::vector<TAngleRange> SharedAngles(const TArc2D& a, const TArc2D& b) {
  TAngleRange first = RangeOf(a);
  TAngleRange second = RangeOf(b);
  if (second.Start < first.Start) std::swap(first, second);
  const double lead = second.Start - first.Start;

  std::vector<TAngleRange> shared;
  if (first.Sweep > lead) shared.push_back({second.Start, std::min(first.Sweep - lead, second.Sweep)});
  // The second arc may come round to the start of the first.
  if (const double beyond = lead + second.Sweep - kTwoPi; beyond > 0) {
    // In degrees, 10 sweeping 90 and 300 sweeping 100 give beyond = 290 + 100 - 360 = 30, shared
    // from 10.
    shared.push_back({first.Start, std::min(beyond, first.Sweep)});
  }
  return shared;
}

}  // namespace sheetnest
