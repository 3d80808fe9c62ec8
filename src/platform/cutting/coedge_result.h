#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "platform/kernel/curve.h"

namespace sheetnest {

struct TCoedgeLineResult {
  TLine2D LineA;
  TLine2D LineB;
};

struct TCoedgeCircleResult {
  TCircle2D Circle;
};

struct TCoedgeArcResult {
  TArc2D ArcA;
  TArc2D ArcB;
};

/// A stretch of contour that two placed parts share. Side A is the selected or moving part, side B the static one.
struct TCoedgeResult {
  std::shared_ptr<TWyxCurve> CurveA;
  std::shared_ptr<TWyxCurve> CurveB;
  std::shared_ptr<TWyxShape> ShapeA;
  std::shared_ptr<TWyxShape> ShapeB;
  std::variant<TCoedgeLineResult, TCoedgeCircleResult, TCoedgeArcResult> Stretch;

  /// The stretch as it lies on side A.
  [[nodiscard]] TLABSegline SegmentA() const;
};

using TCoedgeResults = std::vector<TCoedgeResult>;

}  // namespace sheetnest
