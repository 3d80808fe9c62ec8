#pragma once

#include <memory>

#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/poly_bezier.h"

namespace sheetnest {

// Taking a contour apart and joining other curves into it. Every answer is a new curve, and the arguments stay as
// they are. A contour here is a curve as it is cut, which has no compensation of its own.

// Each has the curve's geometry, style and fill flag.
[[nodiscard]] std::shared_ptr<TWyxPolyBezier> ArcOrLineToPolyBezier(const TWyxCurve& curve);
[[nodiscard]] std::shared_ptr<TWyxLwPolyline> CurveToLwPolyline(const TWyxCurve& curve);

/// `b` after `a`, with the technology of `a` and the joints of both: a light polyline, unless one is a poly-Bezier.
[[nodiscard]] std::shared_ptr<TWyxCurve> ConnectCurveWith(const TWyxCurve& a, const TWyxCurve& b);

/// The contour with its technology, beginning where its cut begins.
[[nodiscard]] std::shared_ptr<TWyxCurve> FromPathStart(const TWyxCurve& contour);

/// The contour with a detour that leaves it and returns to it at a point of both.
[[nodiscard]] std::shared_ptr<TWyxCurve> SpliceDetour(const TWyxCurve& contour, TPoint2D contact,
                                                      const TWyxCurve& detour);

/// A contour whose cut is broken off and taken up again. The two pieces cut what it did.
struct TBrokenContour {
  std::shared_ptr<TWyxCurve> Before;  ///< Null when the cut begins at the contact point.
  std::shared_ptr<TWyxCurve> After;   ///< Null when nothing is left.
};
/// Breaks it `overcut` past the contact point, unless its cut begins there or the contour is no longer than that.
[[nodiscard]] TBrokenContour BreakContour(const TWyxCurve& contour, TPoint2D contact, double overcut);

/// Lets a curve begin in the kerf that is there already, without a lead or a pierce.
void BeginInKerf(TWyxCurve& curve);

/// Makes a curve a piece of a cut-up that is cut along with the contour.
void MarkAsCutup(TWyxCurve& piece, const TWyxCurve& contour);

}  // namespace sheetnest
