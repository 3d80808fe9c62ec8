#pragma once

#include <optional>

#include "platform/geometry/polygon.h"

namespace sheetnest {

// Positions are translations of the moving shape from where it is, so its reference point is the origin. A set of
// positions is a region as `Union` gives it, exact to a few steps of the clipping grid. Positions without any play,
// such as those of a bar in a slot of just its width, have no area and count as not fitting.

enum class TNfpMode {
  Outside,  ///< The no-fit polygon: where the moving shape overlaps the fixed one.
  Inside,   ///< The inner-fit polygon: where all of the moving shape lies within the fixed one.
};

struct TNFPCalculator {
  /// Both shapes may be concave, have holes and consist of several polygons; loops may run either way. With a window,
  /// only the positions within it are worked out, which is much faster for intricate outlines.
  [[nodiscard]] static TVPolyline2DList CalcNFP(const TVHPolygonList& moving, const TVHPolygonList& fixed,
                                                TNfpMode mode, const std::optional<TRect2D>& window = {});
};

struct TPartsPackNFP {
  /// `CalcNFP` for one moving outline.
  [[nodiscard]] static TVPolyline2DList Nfp(const TVPolyline2D& moving, const TVHPolygonList& fixed, TNfpMode mode,
                                            const std::optional<TRect2D>& window = {});
};

/// A corner of a sheet. Hosts pass these as numbers.
enum class TSheetCorner { LeftBottom = 0, LeftTop = 1, RightTop = 2, RightBottom = 3 };

/// 1 or -1 for each axis: the way that leads from the corner into the sheet.
[[nodiscard]] TPoint2D AwayFrom(TSheetCorner corner);
/// Grows as a point gets further from the corner; a step in x counts `x_weight` times as much as one in y.
[[nodiscard]] double CornerKey(TPoint2D p, TSheetCorner corner, double x_weight = 1);

/// The vertex of the region with the smallest `CornerKey`, the first of equals; nothing for an empty region.
[[nodiscard]] std::optional<TPoint2D> CornerLimitPos(const TVPolyline2DList& region, TSheetCorner corner,
                                                     double x_weight = 1);

}  // namespace sheetnest
