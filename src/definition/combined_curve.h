#pragma once

#include <memory>
#include <optional>

#include "platform/algorithms/found_part.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/shape_overlap.h"

namespace sheetnest {

// From the sampled pieces of a found part back to exact curves. Pieces are samples of a curve's compensated path.

/// The parameters between which a piece lies on its shape; `From` is the larger for one that runs over the end of a
/// closed curve. Nothing for a shape that is no curve.
[[nodiscard]] std::optional<TSegInterval> ExtractErrorParam(const TWyxShape& shape, const TVPolyline2D& piece);
/// The stretch of the shape that the piece covers, as a new curve; null when there is none, or when no stretch of the
/// shape runs where the piece does.
[[nodiscard]] std::shared_ptr<TWyxCurve> ExtractConnectShape(const TWyxShape& shape, const TVPolyline2D& piece);
/// Whether a contour without the piece would be open wider than the ends that the part getter joins.
[[nodiscard]] bool LeavesAGap(const TVPolyline2D& piece);
/// Whether the pieces are the whole shape.
[[nodiscard]] bool CoverWholeShape(const TWyxShape& shape, const TVPolyline2DList& pieces);

/// The pieces of a contour as one closed curve on the lowest of their ports, with its lines and arcs exact and its
/// gaps and overhangs mended. Null when they do not join up, or when a piece that matters has no stretch.
[[nodiscard]] std::shared_ptr<TWyxCurve> CombindCurves(const TPartPolygon& polygon, const TWyxShapeList& sources);

/// A closed outline for a light polyline whose ends would meet if they ran on a little; null for any other shape.
[[nodiscard]] std::shared_ptr<TWyxLwPolyline> GetApproXimateOutline(const TWyxShape& shape);

}  // namespace sheetnest
