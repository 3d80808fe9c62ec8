#include "definition/combined_curve.h"

#include <algorithm>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/part_getter.h"
#include "platform/algorithms/polygon_merge.h"
#include "platform/kernel/curve_connector.h"
#include "platform/kernel/curve_extender.h"

namespace sheetnest {
namespace {

/// Two ends that each overshoot a corner by the getter's tolerance are further apart than that.
constexpr double kCombiningReach = 2 * TGetterTolerances().Join;
constexpr double kSamePlace = 0.001;
constexpr double kLongestExtension = 1;
constexpr double kApproximationSampling = 0.01;
constexpr double kLobeMergeReach = 0.002;

bool IsWhole(const TWyxCurve& curve, const TVPolyline2D& piece) {
  const auto runs = [&curve](TPoint2D from, TPoint2D to) {
    return from.Equals(curve.GetStartPoint()) && to.Equals(curve.GetEndPoint());
  };
  return runs(piece.front(), piece.back()) || runs(piece.back(), piece.front());
}

/// The parameter of a point that lies about `length` along the curve from `from`. Where the curve runs over itself,
/// the point alone would not tell.
double ParamNear(const TWyxCurve& curve, TPoint2D point, double from, double length) {
  const double estimate = curve.ParamOfLength(from, length);
  const TClosestPoint closest = curve.GetClosedPointTo(point);
  const TLABPolyline& path = curve.GetPath();
  double best = closest.Param;
  const int segment = static_cast<int>(estimate);
  for (int i = std::max(segment - 1, 0); i <= segment + 1 && i < std::ssize(path); ++i) {
    const TClosestPoint foot = path[i].GetClosedPointTo(point);
    const bool nearer = std::abs(i + foot.Param - estimate) < std::abs(best - estimate);
    if (nearer && foot.Point.Equals(closest.Point, kSamePlace)) best = i + foot.Param;
  }
  return best;
}

TSegInterval RangeOf(const TWyxCurve& curve, TVPolyline2D piece) {
  const TLABPolyline samples = TLABPolyline::FromPoints(piece);
  const double half = samples.CurveLength() / 2;
  const double halfway = samples.ParamOfLength(0, half);
  const double middle = curve.ParamOfPoint(samples.EvalPoint(halfway));
  if (curve.GetPath().RightDeriv(middle).DotMul(samples.RightDeriv(halfway)) < 0) piece.Reverse();
  TSegInterval range{ParamNear(curve, piece.front(), middle, -half), ParamNear(curve, piece.back(), middle, half)};
  if (curve.GetIsClosed() && FloatEquals(range.From, curve.GetEndParam())) range.From = curve.GetStartParam();
  if (curve.GetIsClosed() && FloatEquals(range.To, curve.GetStartParam())) range.To = curve.GetEndParam();
  return range;
}

}  // namespace

std::optional<TSegInterval> ExtractErrorParam(const TWyxShape& shape, const TVPolyline2D& piece) {
  const auto* curve = As<TWyxCurve>(shape.GetCompensationShapeIfExist());
  if (!curve || piece.size() < 2) return std::nullopt;
  return IsWhole(*curve, piece) ? TSegInterval{curve->GetStartParam(), curve->GetEndParam()} : RangeOf(*curve, piece);
}

std::shared_ptr<TWyxCurve> ExtractConnectShape(const TWyxShape& shape, const TVPolyline2D& piece) {
  const std::optional<TSegInterval> range = ExtractErrorParam(shape, piece);
  return range ? Cast<TWyxCurve>(shape.GetCompensationShapeIfExist()).SubCurve(range->From, range->To) : nullptr;
}

bool CoverWholeShape(const TWyxShape& shape, const TVPolyline2DList& pieces) {
  const auto* curve = As<TWyxCurve>(shape.GetCompensationShapeIfExist());
  return !curve || curve->GetIsClosed() || (pieces.size() == 1 && IsWhole(*curve, pieces.front()));
}

std::shared_ptr<TWyxCurve> CombindCurves(const TPartPolygon& polygon, const TWyxShapeList& sources) {
  TWyxCurveList stretches;
  for (const auto& [source, pieces] : polygon.ShapePieces) {
    for (const TVPolyline2D& piece : pieces) {
      if (auto stretch = ExtractConnectShape(*sources.at(source), piece)) stretches.push_back(std::move(stretch));
    }
  }
  const TWyxCurveList joined = TWyxConnear(kCombiningReach, {.AcrossPorts = true}).Connect(stretches);
  if (joined.size() != 1 || !joined.front()->CheckClosed()) return nullptr;
  joined.front()->SetChannelPort(std::ranges::min(stretches, {}, &TWyxCurve::GetChannelPort)->GetChannelPort());
  return joined.front();
}

std::shared_ptr<TWyxLwPolyline> GetApproXimateOutline(const TWyxShape& shape) {
  const auto* polyline = As<TWyxLwPolyline>(shape);
  auto extended = polyline ? TWyxCurveExtends::Extendedshape(*polyline, kLongestExtension) : nullptr;
  if (!extended) return nullptr;
  const TVPolyline2D samples = extended->GetSamplePoints(kApproximationSampling);
  if (TPolygonBasicAlgo::IsSimple(samples)) return extended;
  const TMergeResult merged = TryMerge(Union({samples}), {}, kLobeMergeReach);
  return merged.Quality == TMergeQuality::Exact ? New<TWyxLwPolyline>(merged.Polygon.front()) : extended;
}

}  // namespace sheetnest
