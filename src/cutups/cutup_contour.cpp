/*
 * Finds the contour that a cut-up meets and works out the geometry at the meeting point. Points
 * are measured on the compensated path, while fill, kind and sense are asked of the contour
 * itself. The direction into the scrap is the base for the rest: it gives the side of the tangent
 * circle, and the lead arc is a piece of that circle that ends at the contour. The strokes then
 * gather the shapes, split lines, pierce circles and lead arcs of both ends.
 */
#include "cutups/cutup_contour.h"

#include "platform/kernel/cut_roles.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// A contour this near is the one that was meant.
constexpr double kHitDistance = 0.0001;
/// The sine of the least turn that makes a corner.
constexpr double kCornerTurn = 0.1;

bool HasScrapSide(const TWyxCurve& contour) { return contour.GetIsClosed() || contour.GetKind() == kOutlineKind; }

}  // namespace

bool IsCutContour(const TWyxCurve& curve) { return curve.IsLive() && CutsThrough(curve) && !curve.IsSpecialCutup(); }

bool TakesCutups(const TWyxCurve& curve) { return IsCutContour(curve) && curve.GetCutOffType() == 0; }

std::vector<TWyxCurve*> CutContoursOf(const TWyxInsert& part) {
  std::vector<TWyxCurve*> contours;
  for (TWyxShape* shape : part.GetShapes().Live()) {
    if (auto* curve = As<TWyxCurve>(shape); curve && IsCutContour(*curve)) contours.push_back(curve);
    // Goes down into nested inserts, whose contours follow those found so far.
    if (const auto* inner = As<TWyxInsert>(shape)) std::ranges::copy(CutContoursOf(*inner), back_inserter(contours));
  }
  return contours;
}

TWyxCurve* GetNearestPartCurve(const TWyxInsert& part, TPoint2D point) {
  TNearestCurve nearest;
  for (TWyxCurve* contour : CutContoursOf(part)) {
    const TClosestPoint foot = contour->GetCompensationPathIfExist().GetClosedPointTo(point);
    // The strict comparison keeps the earlier of two equally near contours. The parameter belongs
    // to the compensated path, not to the contour.
    if (foot.Distance < nearest.Distance) nearest = {contour, foot.Param, foot.Distance};
    if (nearest.Distance < kHitDistance) break;
  }
  return nearest.Curve;
}

bool CanBeginAt(const TWyxCurve& contour, TPoint2D point, double tol) {
  const TWyxCurve& cut = contour.GetCompensationPathIfExist();
  if (!cut.IsOn(point, tol)) return false;
  return cut.GetIsClosed() || cut.GetPathStart().Equals(point, tol) ||
         contour.GetPathStart().Equals(contour.GetClosedPointTo(point).Point, tol);
}

TPoint2D CalcCircleCenterLine(const TWyxCurve& contour, TPoint2D point, TPoint2D facing) {
  const TWyxCurve& cut = contour.GetCompensationPathIfExist();
  if (!cut.IsOn(point)) return {};
  const double param = cut.ParamOfPoint(point);
  const TPoint2D before = cut.GetPath().LeftDeriv(param);
  const TPoint2D after = cut.GetPath().RightDeriv(param);
  // A filled clockwise contour has its outside on the left, and so has a counter-clockwise hole
  // its inside: true == true and false == false both give left. The other two pairings give right.
  const bool on_left =
      HasScrapSide(contour) ? contour.IsFill() == contour.GetIsClockWise() : after.CrossMul(facing - point) > 0;
  // Positive when the path bends towards the scrap side. With scrap on the left, (1,0) followed by
  // (0,1) gives 1, a corner that closes in on the circle, so the answer is zero. A bend the other
  // way leaves room.
  const double turn_towards_scrap = on_left ? before.CrossMul(after) : after.CrossMul(before);
  if (turn_towards_scrap > 0 && !before.IsParallelTo(after, kCornerTurn, true)) return {};
  return on_left ? after.TurnedLeft() : after.TurnedRight();
}

TCircle2D TangentCircle(const TWyxCurve& contour, TPoint2D point, TPoint2D to_center) {
  const TWyxCurve& cut = contour.GetCompensationPathIfExist();
  const TPoint2D heading = cut.GetPath().RightDeriv(cut.ParamOfPoint(point));
  // For heading (1,0) and a centre at (0,-1) the product is -1: the centre lies on the right, and
  // the circle runs clockwise.
  return {point + to_center, to_center.Length(), heading.CrossMul(to_center) < 0};
}

std::optional<TArc2D> CreateLeadArc(const TCutupEnd& end, TPoint2D facing, double light_length) {
  const TSpecialShapeParam& position = end.Position;
  if (!end.Shape || !position.FCurve) return std::nullopt;
  const TWyxCurve& contour = *position.FCurve.Get();
  // Half the cut-up's length is the upper limit, so a line of 10 and a light length of 8 give
  // radius 5.
  const double radius = std::min(end.Shape->GetCurveLength() / 2, light_length);
  const TPoint2D normal = CalcCircleCenterLine(contour, position.FPoint, facing);
  if (radius <= kCoincidence || normal == Org2D) return std::nullopt;
  const TCircle2D circle = TangentCircle(contour, position.FPoint, normal * radius);
  // Length over radius is the angle: 8 / 5 = 1.6 radians. Whole turns are dropped, so a length of
  // 40 gives 8 - 6.283 = 1.717, and an exact multiple leaves nothing to cut.
  const double sweep = std::fmod(light_length / radius, kTwoPi) * (circle.Clockwise ? -1 : 1);
  if (std::abs(sweep) * radius <= kCoincidence) return std::nullopt;
  // Seen from the centre, the contact lies in the direction opposite to the normal. Starting one
  // sweep earlier makes the arc end there.
  return TArc2D{circle.Center, radius, RadNormalize((-normal).Angle() - sweep), sweep};
}

TLABPolylineList StrokesOf(const TCutupEnds& ends, const TSpecialCutupParam& param) {
  TLABPolylineList strokes;
  for (int i = 0; i < 2; ++i) {
    const auto& [position, shape] = ends[i];
    // The shift is applied to a copy of the path, and the shape stays where it is.
    if (shape) strokes.emplace_back(shape->GetPath()).Transform(TMatrix2D().Translate(position.GetShift()));
    if (param.LineType == ltBorrowEdgePierce) {
      if (!IsBetweenParts(ends)) continue;
      strokes.push_back({TLine2D{position.FPoint, position.FSplitPoint}});
      if (!position.FIsAfterOrder) strokes.push_back({TCircle2D{position.FSplitPoint, param.CircleRadius}.ToArc()});
    } else if (CheckBindPart(position) && As<TWyxLine>(shape) && !param.SplitsContour()) {
      // The other end's point settles the side for a contour that has no scrap side of its own.
      const TPoint2D facing = ends[1 - i].Position.FPoint;
      if (const auto lead = CreateLeadArc(ends[i], facing, param.FLightLength)) strokes.push_back({*lead});
    }
  }
  return strokes;
}

}  // namespace sheetnest
