#pragma once

#include <optional>
#include <vector>

#include "cutups/cutup_params.h"

namespace sheetnest {

// What a cut-up asks of the contour that it meets. Points lie on the contour as it is cut, with its compensation.

/// Whether cutting the curve parts material from scrap.
[[nodiscard]] bool IsCutContour(const TWyxCurve& curve);
/// Whether a cut-up may be joined into the curve: such a one, unless it runs to the plate's edge.
[[nodiscard]] bool TakesCutups(const TWyxCurve& curve);
/// The part's own cut contours, at any depth.
[[nodiscard]] std::vector<TWyxCurve*> CutContoursOf(const TWyxInsert& part);
/// The one of them that is cut nearest to the point, or null.
[[nodiscard]] TWyxCurve* GetNearestPartCurve(const TWyxInsert& part, TPoint2D point);

/// Whether a cut that comes in at the point, which lies on the contour's compensated path, can take up the whole
/// contour there. A closed contour is begun wherever it is met. An open one must be set to begin where the point lies
/// beside it; set to begin at a corner, its compensated cut begins at the mitre, beside both edges, and so it begins
/// at a point beside the corner on either edge too.
[[nodiscard]] bool CanBeginAt(const TWyxCurve& contour, TPoint2D point, double tol);

/// The unit direction from a point of the contour into the scrap: out of a filled contour, into a hole. A curve that
/// has no scrap side gives the side on which `facing` lies. Zero off the contour, and in a corner that has no room for
/// a tangent circle.
[[nodiscard]] TPoint2D CalcCircleCenterLine(const TWyxCurve& contour, TPoint2D point, TPoint2D facing);

/// The circle that touches the contour at the point, running the way in which the contour passes it.
[[nodiscard]] TCircle2D TangentCircle(const TWyxCurve& contour, TPoint2D point, TPoint2D to_center);

/// The arc by which the cut comes back to the contour after a straight cut-up, where the end is cut. Nothing for an
/// end without a contour or a shape, or without room for it.
[[nodiscard]] std::optional<TArc2D> CreateLeadArc(const TCutupEnd& end, TPoint2D facing, double light_length);

/// Everything that a cut-up may cut, where it is cut. Its circles are whole.
[[nodiscard]] TLABPolylineList StrokesOf(const TCutupEnds& ends, const TSpecialCutupParam& param);

}  // namespace sheetnest
