#pragma once

#include "platform/kernel/shape.h"
#include "support/geos_oracle.h"

namespace sheetnest {

/// Parts laid out so that they share edges, with the length that they share worked out apart from the code under test.
struct TSharedEdgeLayout {
  const char* Name;
  TWyxShapeList Parts;
  double SharedLength = 0;
  bool HasSlants = false;
  bool HasArcs = false;
};

/// The strokes that the shapes are cut along, as they draw them.
[[nodiscard]] TLABPolylineList StrokesOf(const TWyxShapeList& shapes);
/// The length of those strokes.
[[nodiscard]] double LengthOf(const TWyxShapeList& shapes);
/// The strokes as lines for GEOS, sampled to `sampling`.
[[nodiscard]] TGeosShape LinesOf(const TLABPolylineList& strokes, double sampling);

}  // namespace sheetnest
