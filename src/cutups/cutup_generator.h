#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "containers/ordered_map.h"
#include "cutups/cutup_obstacles.h"
#include "cutups/cutup_params.h"

namespace sheetnest {

/// The clearance that a cut-up circle keeps from the contour at its other end, and by which searches reach further.
inline double CrossTol = 0.5;

// Each names the first end, then the second. An end on the plate has no part, and the plate's curve.
using TCrossParts = std::pair<TWyxInsert*, TWyxInsert*>;
using TCrossCurves = std::pair<TWyxCurve*, TWyxCurve*>;

/// Works out whether a special cut-up is possible between two picked points of a sheet, and its geometry.
/// It never changes the sheet, which must outlive it and stay as it is meanwhile.
class TNewSpecialCutup {
 public:
  using TCyclicParts = TOrderedMap<TWyxInsert*, TWyxInsert*>;
  using TPartOffsets = TOrderedMap<TWyxInsert*, TPoint2D>;
  using TCurveOrder = TOrderedMap<TWyxCurve*, int>;

  TNewSpecialCutup(const TSpecialCutupParam& param, TWyxNestResult& sheet, const TWyxShapeList& plate_shapes);
  /// A borrow-edge cut-up that the host has chosen already. Between parts, both curves must have an order.
  TNewSpecialCutup(const TSpecialCutupParam& param, TWyxNestResult& sheet, const TWyxShapeList& plate_shapes,
                   const TCurveOrder& curve_order, const TLine2D& line, TPoint2D split_point, TCrossCurves curves,
                   TCrossParts parts, bool between_parts);
  /// For joining the ends of an existing cut-up again. It passes over the lines of special cut-ups, and leaves the
  /// paths of groups unread, since their members may be in the middle of a move.
  TNewSpecialCutup(const TSpecialCutupParam& param, TWyxNestResult& sheet, std::shared_ptr<TCutupObstacles> obstacles);

  /// Temporary likenesses of parts that may be picked: the part that each stands for, and the move that leads there.
  void SetCyClicSpecialParts(TCyclicParts parts, TPartOffsets offsets);

  // Each is true when a cut-up is possible between the ends of the line, and then replaces the result.
  /// The kind follows the line type, and whether both ends lie on parts.
  [[nodiscard]] bool CheckLineLegalByPart(const TLine2D& line, TCrossParts parts, TCrossCurves curves);
  /// Two circles, on the parts that were picked last.
  [[nodiscard]] bool CheckLineLegalByCurve(const TLine2D& line, TCrossCurves curves);

  // The result, which is empty until a cut-up has been possible.
  [[nodiscard]] const TCutupEnds& GetEnds() const { return FResult; }
  [[nodiscard]] const TSpecialShapeParam& GetFirstCutupPath() const { return FResult[0].Position; }
  [[nodiscard]] const TSpecialShapeParam& GetSecondCutupPath() const { return FResult[1].Position; }
  [[nodiscard]] const TWyxCurve* GetFirstShape() const { return FResult[0].Shape.get(); }
  [[nodiscard]] const TWyxCurve* GetSecondShape() const { return FResult[1].Shape.get(); }
  [[nodiscard]] TCrossType GetCrossType() const { return FCrossType; }

  [[nodiscard]] const TSpecialCutupParam& GetSpecialCutupParam() const { return FSpecialCutupParam; }
  [[nodiscard]] TWyxNestResult& GetNestResult() const { return *FNestResult; }

 private:
  using TPick = TNewSpecialCutupParam;
  using TShapes = std::array<std::shared_ptr<const TWyxCurve>, 2>;

  [[nodiscard]] TPick MakePick(TPoint2D point, TWyxInsert* part, TWyxCurve* curve) const;
  [[nodiscard]] TWyxInsert* RealPartOf(const TPick& pick) const;
  [[nodiscard]] TSpecialShapeParam GetCutupPath(const TPick& pick) const;
  [[nodiscard]] TLine2D PickedLine() const { return {FPicks[0].FVirtualPoint, FPicks[1].FVirtualPoint}; }
  [[nodiscard]] bool IsUsablePick() const;
  /// Makes the picks and the shapes the result, unless the cut would enter a part.
  [[nodiscard]] bool Accept(TCrossType kind, const TShapes& shapes);
  /// Whether the strokes would cut a stretch of a cut-up of the sheet a second time.
  [[nodiscard]] bool RunsAlongAnotherCutup(const TLABPolylineList& strokes) const;

  [[nodiscard]] bool CalcTwoCrossCircle();
  [[nodiscard]] bool TryTwoCircles(double radius);
  [[nodiscard]] bool CalcCrossCircleWithPlate();
  [[nodiscard]] bool CalcTwoCrossLine();
  [[nodiscard]] bool TryTwoLines(TPoint2D apex, double overrun);
  [[nodiscard]] bool CalcTwoCrossBorrowLine();
  [[nodiscard]] bool CalcBorrowLineToPlate();
  [[nodiscard]] TLine2D GetCrossLine(TPoint2D from, TPoint2D plate_point) const;

  [[nodiscard]] TCutupObstacles& Obstacles() const;
  [[nodiscard]] const TPick& OtherPick(const TPick& pick) const { return FPicks[&pick == FPicks.data() ? 1 : 0]; }
  [[nodiscard]] bool IsPicked(const TWyxInsert* part) const;
  [[nodiscard]] std::vector<const TWyxCurve*> ContoursNear(const TRect2D& box, bool with_picked_parts) const;
  [[nodiscard]] std::vector<const TWyxCurve*> SheetCurvesNear(const TRect2D& box, bool with_plates) const;
  [[nodiscard]] std::optional<TCircle2D> CircleAt(const TPick& pick, double radius) const;
  /// The tangent circle, when it is clear of everything.
  [[nodiscard]] std::optional<TCircle2D> CheckCircle(const TPick& pick, double radius) const;
  [[nodiscard]] bool CheckBorrowPointInPartGroup(const TPick& pick) const;
  // Each is true when something is in the way.
  [[nodiscard]] bool CheckCircleCrossWithShape(const TCircle2D& circle, const TPick& pick) const;
  [[nodiscard]] bool CheckCrossWithOtherPart(TCircle2D circle, const TPick& pick, bool with_picked_parts,
                                             double clearance) const;
  [[nodiscard]] bool CheckLineWithOtherPart(const TLine2D& line, const TPick& pick) const;
  [[nodiscard]] bool CheckLineCrossWithOtherPart(const TLine2D& line, bool ends_on_plate) const;
  [[nodiscard]] bool CheckLineOrCircleCrossWithOtherPart(const TLine2D& line, const TCircle2D& circle) const;
  [[nodiscard]] bool CheckPolyCrossWithOtherPart(const TLABPolyline& path) const;

  TSpecialCutupParam FSpecialCutupParam;
  TWyxNestResult* FNestResult;
  TWyxCurveList FPlates;
  mutable std::shared_ptr<TCutupObstacles> FObstacles;  ///< Made on first use.
  TCyclicParts FCyClicSpecialParts;
  TPartOffsets FTempNestedPartOffSetDic;
  bool FIsRefit = false;
  std::array<TPick, 2> FPicks;
  TCutupEnds FResult;
  TCrossType FCrossType = ctTwoCircle;
};

}  // namespace sheetnest
