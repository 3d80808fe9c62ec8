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
/// How far a piece may lie from the stretch of its curve: the getter may have moved its ends to close a gap.
constexpr double kStretchReach = TGetterTolerances().Join;
/// How near to a stretch the end of another one lies that overshoots it: it may follow a curve's tangent.
constexpr double kOverhangTolerance = 0.01;
/// How much longer the exact stretch may be than its sampled piece.
constexpr double kSampledShortfall = 0.01;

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

/// Where a point lies along the curve from another one, as a signed length; on a closed curve, the shorter way round.
double LengthBetween(const TWyxCurve& curve, double from, double to) {
  const TLABPolyline& path = curve.GetPath();
  double length = path.LengthAtParam(to) - path.LengthAtParam(from);
  if (!curve.GetIsClosed()) return length;
  const double round = path.CurveLength();
  if (length > round / 2) length -= round;
  if (length < -round / 2) length += round;
  return length;
}

/// A sampled piece, by its length.
struct TPieceSamples {
  explicit TPieceSamples(const TVPolyline2D& piece) : Path(TLABPolyline::FromPoints(piece)) {}

  [[nodiscard]] TPoint2D At(double length) const { return Path.EvalPoint(Path.ParamOfLength(0, length)); }

  TLABPolyline Path;
  double Half = Path.CurveLength() / 2;
  TPoint2D Middle = At(Half);
};

/// Whether the piece runs the curve's way, told by where two of its points, one on either side of its middle, lie on
/// the curve. The tangents at the middle would not tell where that is a corner: just after it, a reversed piece runs
/// back along the side before, which need make no obtuse angle with the side after.
bool RunsForward(const TWyxCurve& curve, const TPieceSamples& samples, double middle) {
  const double probe = samples.Half / 2;
  const double before = ParamNear(curve, samples.At(samples.Half - probe), middle, -probe);
  const double after = ParamNear(curve, samples.At(samples.Half + probe), middle, probe);
  return LengthBetween(curve, middle, before) < LengthBetween(curve, middle, after);
}

TSegInterval RangeOf(const TWyxCurve& curve, TVPolyline2D piece) {
  const TPieceSamples samples(piece);
  const double middle = curve.ParamOfPoint(samples.Middle);
  if (!RunsForward(curve, samples, middle)) piece.Reverse();
  TSegInterval range{ParamNear(curve, piece.front(), middle, -samples.Half),
                     ParamNear(curve, piece.back(), middle, samples.Half)};
  if (curve.GetIsClosed() && FloatEquals(range.From, curve.GetEndParam())) range.From = curve.GetStartParam();
  if (curve.GetIsClosed() && FloatEquals(range.To, curve.GetStartParam())) range.To = curve.GetEndParam();
  return range;
}

/// Whether the stretch runs where the piece does. Found the wrong way round, a stretch of a closed curve would be the
/// rest of that curve.
bool Follows(const TWyxCurve& stretch, const TVPolyline2D& piece) {
  const auto on = [&stretch](TPoint2D point) { return stretch.GetClosedPointTo(point).Distance <= kStretchReach; };
  const double longest = piece.Length() * (1 + kSampledShortfall) + 2 * kStretchReach;
  return on(piece.front()) && on(piece.back()) && on(TPieceSamples(piece).Middle) &&
         stretch.GetCurveLength() <= longest;
}

/// Cuts the stretch where the point lies on it, and drops the shorter side: the overhang. Which of its ends lay near
/// the point does not tell, since where a drawing runs over itself the point may lie on the stretch by its other end.
std::shared_ptr<TWyxCurve> CutBack(const TWyxCurve& stretch, TPoint2D point) {
  const double cut = stretch.ParamOfPoint(point);
  const TLABPolyline& path = stretch.GetPath();
  const bool keeps_end = path.LengthAtParam(cut) < path.CurveLength() / 2;
  return keeps_end ? stretch.SubCurve(cut, stretch.GetEndParam()) : stretch.SubCurve(stretch.GetStartParam(), cut);
}

/// A stretch whose end runs on over its own start: the stretch from where the end lies on it, or null for any other.
/// Joined to its start, it would be cut round the overlap twice.
std::shared_ptr<TWyxCurve> TrimOwnOverhang(const TWyxCurve& stretch) {
  const TPoint2D end = stretch.GetEndPoint();
  const double apart = stretch.GetStartPoint().DistanceTo(end);
  if (stretch.GetIsClosed() || apart <= kSamePlace || apart > kCombiningReach) return nullptr;
  // Only near its start: the end lies on the whole stretch by itself.
  const double start = stretch.GetStartParam();
  const auto head = stretch.SubCurve(start, stretch.ParamOfLength(start, 2 * kCombiningReach));
  if (!head || !head->IsOn(end, kOverhangTolerance)) return nullptr;
  const double overhang = head->GetPath().LengthAtParam(head->ParamOfPoint(end));
  return stretch.SubCurve(stretch.ParamOfLength(start, overhang), stretch.GetEndParam());
}

/// An end that runs on past another stretch's end, which lies on it, would be cut out and back again.
void TrimOverhangs(TWyxCurveList& stretches) {
  for (auto& stretch : stretches) {
    if (auto trimmed = TrimOwnOverhang(*stretch)) stretch = std::move(trimmed);
  }
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    for (std::size_t j = i + 1; j < stretches.size(); ++j) {
      for (const bool first_start : {true, false}) {
        for (const bool second_start : {true, false}) {
          TWyxCurve& first = *stretches[i];
          TWyxCurve& second = *stretches[j];
          if (first.GetIsClosed() || second.GetIsClosed()) continue;
          const TPoint2D a = first_start ? first.GetStartPoint() : first.GetEndPoint();
          const TPoint2D b = second_start ? second.GetStartPoint() : second.GetEndPoint();
          const double apart = a.DistanceTo(b);
          if (apart <= kSamePlace || apart > kCombiningReach) continue;
          std::shared_ptr<TWyxCurve> trimmed;
          if (first.IsOn(b, kOverhangTolerance)) {
            if ((trimmed = CutBack(first, b))) stretches[i] = std::move(trimmed);
          } else if (second.IsOn(a, kOverhangTolerance)) {
            if ((trimmed = CutBack(second, a))) stretches[j] = std::move(trimmed);
          }
        }
      }
    }
  }
}

}  // namespace

std::optional<TSegInterval> ExtractErrorParam(const TWyxShape& shape, const TVPolyline2D& piece) {
  const auto* curve = As<TWyxCurve>(shape.GetCompensationShapeIfExist());
  if (!curve || piece.size() < 2) return std::nullopt;
  return IsWhole(*curve, piece) ? TSegInterval{curve->GetStartParam(), curve->GetEndParam()} : RangeOf(*curve, piece);
}

std::shared_ptr<TWyxCurve> ExtractConnectShape(const TWyxShape& shape, const TVPolyline2D& piece) {
  const std::optional<TSegInterval> range = ExtractErrorParam(shape, piece);
  if (!range) return nullptr;
  auto stretch = Cast<TWyxCurve>(shape.GetCompensationShapeIfExist()).SubCurve(range->From, range->To);
  return stretch && Follows(*stretch, piece) ? stretch : nullptr;
}

bool LeavesAGap(const TVPolyline2D& piece) { return piece.Length() > kStretchReach; }

bool CoverWholeShape(const TWyxShape& shape, const TVPolyline2DList& pieces) {
  const auto* curve = As<TWyxCurve>(shape.GetCompensationShapeIfExist());
  return !curve || curve->GetIsClosed() || (pieces.size() == 1 && IsWhole(*curve, pieces.front()));
}

std::shared_ptr<TWyxCurve> CombindCurves(const TPartPolygon& polygon, const TWyxShapeList& sources) {
  TWyxCurveList stretches;
  for (const auto& [source, pieces] : polygon.ShapePieces) {
    for (const TVPolyline2D& piece : pieces) {
      auto stretch = ExtractConnectShape(*sources.at(source), piece);
      if (stretch) {
        stretches.push_back(std::move(stretch));
      } else if (LeavesAGap(piece)) {
        return nullptr;
      }
    }
  }
  TrimOverhangs(stretches);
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
