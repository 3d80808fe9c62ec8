#pragma once

#include "platform/algorithms/found_part.h"

namespace sheetnest {

struct TGetterTolerances {
  /// Ends no further apart are one point of a contour.
  double Join = 0.2;
  /// A curve that reaches no further over another one only touches it. It must exceed the error of the sampling.
  double Touch = 0.1;
  /// Curves that stay this near to each other are one curve, drawn twice.
  double Overlap = 0.1;
};

/// What becomes of a contour that lies in a hole.
enum class TIslands { OwnParts, StayInPart };

struct TPartGetter {
  /// Chains the polylines into contours and nests them: an outline, its holes, and in a hole the next part. Open curves
  /// go to the part that they lie in or on. An outline that fails to close still takes its holes with it, and whatever
  /// belongs nowhere is a faulty part of its own. The parts come in the order of the sources of their outlines.
  [[nodiscard]] static TPartExtends GetParts(const TSourcePolylines& polylines,
                                             const TGetterTolerances& tolerances = {},
                                             TIslands islands = TIslands::OwnParts);
};

}  // namespace sheetnest
