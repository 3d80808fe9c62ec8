#pragma once

#include <array>
#include <memory>

#include "platform/kernel/curve.h"
#include "platform/kernel/insert.h"

namespace sheetnest {

class TWyxNestResult;

// A special cut-up is a short extra cut that chops the scrap skeleton between two parts, or a part and the plate.

/// The ordinals are stored.
enum TLineType : int { ltArc = 0, ltTwoCutLine = 1, ltOneCutLine = 2, ltBorrowEdgePierce = 3 };
enum TCrossType : int { ctTwoCircle = 0, ctPlate = 1, ctTwoCutLine = 2, ctBorrowEdgePierce = 3 };

struct TSpecialCutupParam {
  /// How far the beam stays on as it leaves the contour, or is on before it returns.
  double FLightLength = 5;
  /// Ends that have been moved further apart than this are not joined again.
  double FTwoCurveMaxDis = 200;
  double FTwoCurveMinDis = 3;
  /// How far two cuts run on beyond their crossing.
  double FCrossLength = 3;
  /// How far two circles overlap at least.
  double FCrossWidth = 3;
  bool IsShowAll = false;
  TLineType LineType = ltArc;
  /// The over-cut along the contour past a contact point.
  double CutupLength = 0;
  /// Of the circle in which a borrow-edge cut-up pierces.
  double CircleRadius = 1;
  // Carried for the host, like `FTwoCurveMinDis` and `IsShowAll`.
  double MinLength = 2;
  double MaxLength = 999;
  double ExtendLength = 0;
  double CoverBoxLength = 0;
  bool AddPlateInBorrowLine = false;
  bool AddLeadOutWithEdge = true;

  void Default() { *this = {}; }
  /// Whether the contour is broken off at a straight cut-up, which is otherwise cut in one stroke with it.
  [[nodiscard]] bool SplitsContour() const { return CutupLength != 0 && LineType != ltArc; }
};

/// One end as it was picked.
struct TNewSpecialCutupParam {
  TPoint2D FVirtualPoint;
  TLink<TWyxInsert> FPart;
  TLink<TWyxCurve> FCurve;
  bool IsVirtual = false;
  TPoint2D FOffSet;
  bool FIsAfterOrder = false;
  TPoint2D FSplitPoint;
};

/// One end of a cut-up.
struct TSpecialShapeParam {
  TPoint2D FPoint;          ///< The contact point, on the contour as it is cut.
  TLink<TWyxInsert> FPart;  ///< Null on the plate.
  /// The end was picked on a likeness of the part, from which `FOffSet` leads to the part itself.
  bool IsVirtual = false;
  TLink<TWyxCurve> FCurve;  ///< The part's own contour through the contact point.
  TPoint2D FOffSet;
  std::shared_ptr<TWyxCurve> FPath;  ///< What is cut at this end.
  int FPathHandle = -1;              ///< Of a line that was not on the sheet yet when the cut-up was read.
  bool FIsConnectCurve = false;      ///< Spliced into a contour by the current export.
  // These three belong to a borrow-edge cut-up.
  bool FIsAfterOrder = false;  ///< This is the part that is cut later.
  TPoint2D FSplitPoint;        ///< The centre of the pierce circle.
  bool FIsCuted = false;       ///< Taken by a contour in the current export.

  void Default() { *this = {}; }
  /// The move from where the end's shape lies to where it is cut.
  [[nodiscard]] TPoint2D GetShift() const { return IsVirtual ? FOffSet : Org2D; }
  [[nodiscard]] TPoint2D GetVirtualPoint() const { return FPoint - GetShift(); }
};

/// A position and the geometry that was calculated for it. The shape may be shared, and is never changed.
struct TCutupEnd {
  TSpecialShapeParam Position;
  std::shared_ptr<const TWyxCurve> Shape;
};

/// The start, then the end.
using TCutupEnds = std::array<TCutupEnd, 2>;

[[nodiscard]] inline bool CheckBindPart(const TSpecialShapeParam& position) { return position.FPart.Get() != nullptr; }

[[nodiscard]] inline bool IsBetweenParts(const TCutupEnds& ends) {
  return CheckBindPart(ends[0].Position) && CheckBindPart(ends[1].Position);
}

/// 1 when `b` is cut after `a`, else -1; 0 when the two have no order.
[[nodiscard]] int CompareCutPathOrder(const TWyxInsert* a, const TWyxInsert* b, const TWyxNestResult& sheet);

/// The step of the cutting order that cuts the part, or null.
[[nodiscard]] TGsNode* CuttingNodeOf(const TWyxInsert& part);

}  // namespace sheetnest
