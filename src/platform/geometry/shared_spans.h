#pragma once

#include <vector>

#include "platform/geometry/path.h"

namespace sheetnest {

struct TSharedSpan {
  double From;
  double To;
  bool SameWay;
};

/// The spans of the segment's parameter over which it lies on `other`, by their starts. Where `other` passes twice,
/// they overlap.
[[nodiscard]] std::vector<TSharedSpan> SharedSpans(const TLABSegline& segment, const TLABPolyline& other, double tol);

}  // namespace sheetnest
