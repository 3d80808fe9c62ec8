#pragma once

#include <optional>
#include <vector>

#include "platform/kernel/curve.h"

namespace sheetnest {

// How one shape of a part becomes one closed loop of points, in the shape's own coordinates.

/// For a closed curve, a point and a fly scan; nothing for any other shape, nor, with `exclude_cutup`, for a curve
/// whose slug is cut up.
[[nodiscard]] std::optional<TVPolyline2D> GetPolylineOfShape(const TWyxShape& shape, bool exclude_cutup);
/// Along the compensated path, with the corner rings merged in. An open curve gives a thin loop around itself.
[[nodiscard]] std::optional<TVPolyline2D> GetPolylineOfCurve(const TWyxCurve& curve);
[[nodiscard]] std::optional<TVPolyline2D> GetPolylineWithRing(const TWyxCurve& curve);
[[nodiscard]] std::optional<TVPolyline2D> GetPolylineWithoutRing(const TWyxCurve& curve);

/// The loops that the cut makes at the curve's corners.
[[nodiscard]] std::vector<TBezierSegment2D> GetRingsOf(const TWyxCurve& curve);
/// The sampled curve with the rings outside an outline added to it, or those inside a hole taken from it.
[[nodiscard]] TVPolyline2D CalcNestPolyline(const TWyxCurve& curve, const std::vector<TBezierSegment2D>& rings,
                                            bool is_outline);
/// A thin loop around an open polyline; nothing when it has no length.
[[nodiscard]] std::optional<TVPolyline2D> DynPoints2DExpandToClosedPolyline(const TVPolyline2D& points);
/// Makes a tiny clockwise square of a polyline that is one point.
void ExpandRectIfIsPoint(TVPolyline2D& polyline);

}  // namespace sheetnest
