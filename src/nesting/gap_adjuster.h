#pragma once

#include <vector>

#include "containers/rtree.h"
#include "platform/algorithms/no_fit_polygon.h"

namespace sheetnest {

/// Compacts a sheet: pushes every outline towards one corner, as far as the plate, the gap to its neighbours and the
/// largest move of one pass allow. An outline moves away from the corner only to restore the gap or to get back onto
/// the plate.
class TAdjuster {
 public:
  struct TPass {
    /// One for each outline, in the order they were given. Empty when the adjuster is not usable.
    std::vector<TPoint2D> Translations;
    bool IsMoved = false;
  };

  /// The outlines are moved in place and must outlive the adjuster. One without points makes it unusable.
  TAdjuster(TVPolyline2DList& curves, TVHPolygon plate, double gap, double max_move, TSheetCorner ref);

  /// One pass, the outlines nearest to the corner first. After a pass that moved nothing the adjuster is not usable.
  TPass CalcTrans();

 private:
  /// Answers the grid cell of each outline; cells count column by column away from the corner.
  [[nodiscard]] std::vector<std::pair<int, int>> DivideRegionAndCalcCompareCoff();
  [[nodiscard]] double Key(TPoint2D p) const { return CornerKey(p, FRef, FCompareXCoff); }
  [[nodiscard]] TVHPolygonList NeighboursOf(int index, const TRTree<int>& tree) const;
  [[nodiscard]] TPoint2D CalcAdjustTransOfOneCurve(const TVPolyline2D& curve, const TVHPolygonList& neighbours) const;
  [[nodiscard]] bool IsMisplaced(const TVPolyline2D& curve, const TVHPolygonList& neighbours) const;

  TVPolyline2DList& FCurves;
  TVHPolygon FPlate;
  double FGap;
  double FMaxMove;
  TSheetCorner FRef;
  bool FIsOK;
  std::vector<TRect2D> FShapeBounds;
  std::vector<int> FCurveIdxs;  ///< The order in which the outlines move.
  double FCompareXCoff = 1;     ///< The weight of x against y in the corner order.
  TVPolyline2D FMaxRangePath;
};

}  // namespace sheetnest
