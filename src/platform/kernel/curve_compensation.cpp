/*
 * Works out the contour that lies beside a curve by its compensation width. CalcCompensationSize
 * turns width and style into a signed distance, Compensate offsets the path by it and carries the
 * technology over, and CompensationPath keeps the result in FCompensation, where
 * CompensationPockets reads it too. The first offset path becomes the compensated curve; further
 * ones are kept as pockets.
 */
#include "platform/algorithms/path_offset.h"
#include "platform/kernel/curve.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

bool IsOneLineOrArc(const TLABPolyline& path) { return path.size() == 1 && !path[0].IsBezier(); }

/// As `OffsetPath`, for a path of one line or arc; the result has the same parameters.
TLABPolylineList OffsetSegment(const TLABSegline& segment, double to_right) {
  if (segment.IsLine()) {
    return {{segment.Transformed(TMatrix2D().Translate(segment.Tangent(0).TurnedRight() * to_right))}};
  }
  TArc2D arc = segment.Arc();
  // A clockwise arc has its centre on the right, so a shift to the right shrinks it: with
  // `to_right` 2, radius 5 becomes 3, but 7 if the arc runs counter-clockwise.
  arc.Radius += arc.IsClockwise() ? -to_right : to_right;
  if (arc.Radius <= kCoincidence) return {};
  if (arc.IsClosed()) return {{arc}};
  return {{{arc, segment.StartPoint() + segment.Tangent(0).TurnedRight() * to_right,
            segment.EndPoint() + segment.Tangent(1).TurnedRight() * to_right}}};
}

/// The point beside a place of the path; at a corner, the one where the two offset sides meet.
TPoint2D PointBeside(const TLABPolyline& path, double param, double to_right) {
  // Bounds the reach at the tip of a needle.
  constexpr double kLeastOpening = 0.01;
  const TPoint2D before = path.LeftDeriv(param).TurnedRight();
  const TPoint2D after = path.RightDeriv(param).TurnedRight();
  // With unit normals the divisor puts the point `to_right` away from both sides: on a smooth
  // stretch it lies exactly that far off, at a square corner 1.41 times as far.
  return path.EvalPoint(param) + (before + after) * (to_right / std::max(1 + before.DotMul(after), kLeastOpening));
}

}  // namespace

double TWyxCurve::CalcCompensationSize() const {
  const double width = FTech.CompensationWidth;
  if (width == 0) return 0;
  switch (FTech.CompensationStyle) {
    case kCompensateByFill:
      return IsFill() ? width : -width;
    case kCompensateInwards:
      return -width;
    case kCompensateOutwards:
      return width;
    default:
      return 0;
  }
}

TWyxCurve::TCompensation TWyxCurve::Compensate() const {
  if (IsTrivial(kCoincidence)) return {};
  const TLABPolyline& path = GetPath();
  // A positive size means outwards, which is to the right of a counter-clockwise path but to the
  // left of a clockwise one.
  const double to_right = GetIsClockWise() ? -CalcCompensationSize() : CalcCompensationSize();
  const bool simple = IsOneLineOrArc(path);
  TLABPolylineList offset =
      simple ? OffsetSegment(path[0], to_right) : OffsetPath(path, to_right, FTech.CompensationSmooth != 0);
  std::shared_ptr<TWyxCurve> curve = offset.empty() ? nullptr : NewPiece(offset.front());
  if (!curve) return {};
  if (As<TWyxCircle>(this)) {
    const TArc2D& arc = offset.front()[0].Arc();
    curve = New<TWyxCircle>(TCircle2D{arc.Center, arc.Radius, arc.IsClockwise()}, arc.StartAngle);
    curve->AssignStyle(*this);
  }
  offset.erase(offset.begin());

  TWyxShape::CopyTechTo(*curve, false);
  curve->SetKind(GetKind());
  curve->SetIsSpecialCutup(FSpecialCutup);
  curve->SetCutUpLines(FCutUpLines);
  const bool same_params = simple && curve->GetEndParam() == 1;
  // The parameters in the technology refer to the old path. They hold for a result that is still
  // one segment; otherwise each is found again by position.
  TTechnology technology =
      FTech.Mapped([&](double t) { return same_params ? t : curve->ParamOfPoint(PointBeside(path, t, to_right)); });
  // With these cleared, CalcCompensationSize gives 0 for the new curve, so it is not compensated a
  // second time.
  technology.CompensationWidth = 0;
  technology.CompensationSmooth = 0;
  technology.CompensationStyle = kCompensateNone;
  curve->SetTechnology(std::move(technology));
  return {std::move(curve), std::move(offset)};
}

TWyxCurve* TWyxCurve::CompensationPath() const {
  if (std::abs(CalcCompensationSize()) < kCoincidence) return nullptr;
  // A failed attempt is stored as well, with a null Curve, so it is not repeated at each call.
  if (!FCompensation) FCompensation = Compensate();
  return FCompensation->Curve.get();
}

TWyxCurveList TWyxCurve::CompensationPockets() const {
  // This call also fills FCompensation, which the loop below reads.
  if (!CompensationPath()) return {};
  TWyxCurveList pockets;
  for (const TLABPolyline& path : FCompensation->Pockets) {
    auto pocket = NewPiece(path);
    if (!pocket) continue;
    // Whether an outline grows over a bay or a hole shrinks to two, what the pocket holds is scrap.
    if (IsFill() == (CalcCompensationSize() > 0)) pocket->SetIsFill(false);
    pockets.push_back(std::move(pocket));
  }
  return pockets;
}

TWyxCurve& TWyxCurve::GetCompensationPathIfExist() { return static_cast<TWyxCurve&>(GetCompensationShapeIfExist()); }

const TWyxCurve& TWyxCurve::GetCompensationPathIfExist() const {
  return static_cast<const TWyxCurve&>(GetCompensationShapeIfExist());
}

}  // namespace sheetnest
