#pragma once

#include <vector>

#include "platform/algorithms/found_part.h"

namespace sheetnest {

/// Polylines, or stretches of them, that hang together.
struct TTracedFigure {
  TSourcePolylines Pieces;
  /// The loop of a contour; of any other figure, its longest run.
  TVPolyline2D Line;
  /// Where the line jumps from one piece to the next.
  std::vector<TLine2D> Gaps;
};

/// Every stretch of every polyline is in exactly one figure.
struct TTracing {
  std::vector<TTracedFigure> Contours;
  std::vector<TTracedFigure> Open;
  std::vector<TTracedFigure> Doubled;
};

/// Chains polylines into contours, over gaps of up to `reach`. Where they branch, a contour takes the outermost way;
/// what is drawn across it or sticks out is left over as open figures. Lines within `overlap` of each other are one.
[[nodiscard]] TTracing TraceContours(const TSourcePolylines& polylines, double reach, double overlap);

}  // namespace sheetnest
