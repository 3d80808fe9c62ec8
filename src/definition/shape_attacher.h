#pragma once

#include <utility>

#include "platform/algorithms/found_part.h"
#include "platform/kernel/shape.h"

namespace sheetnest {

/// A curve that is cut, but too short to be a contour.
[[nodiscard]] bool IsSpeckCurve(const TWyxShape& shape);

/// Of the parts around a shape, that of the lowest rank is tried first: regular ones, then those of the smaller box.
[[nodiscard]] std::pair<bool, double> HostRank(const TPartExtend& part, const TRect2D& box);

// Each pass gives the shapes that were held back from the part getter a place in the parts that they lie in, and notes
// the conflicts there. The polylines are keyed by indices into `shapes`. A pass sees the parts of the passes before.

/// A countersink that is near no part becomes one.
void AttachCountersinks(const TSourcePolylines& polylines, TPartExtends& parts);
/// Marks, uncut shapes, points and specks go to one part only. A speck that is near no part becomes a faulty one.
void AttachSecondaryShapes(const TSourcePolylines& polylines, const TWyxShapeList& shapes, TPartExtends& parts);
/// A text that is near no part becomes one. With `marks_may_cross` a marked text that crosses an outline is no fault of
/// the part: it stays marked, and is left for `FindDrawingFlaws` to point out.
void AttachTexts(const TSourcePolylines& polylines, const TWyxShapeList& shapes, TPartExtends& parts,
                 bool marks_may_cross);

}  // namespace sheetnest
