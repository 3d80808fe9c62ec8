/*
 * Tests whether the circles and lines proposed for a cut-up keep clear of parts, plate and loose
 * curves. The tests draw their candidates from a shared obstacle index that is built on first use,
 * and measure against the paths that are cut, not the drawn contours. Lines are tested by their
 * crossings, with meetings at given points let through; circles are tested by comparing radius
 * plus clearance with the distance from centre to nearest curve. Both depend on FPicks, which tell
 * what the cut-up is meant to touch, so the picks must be set first.
 */
#include "cutups/cutup_contour.h"
#include "cutups/cutup_generator.h"
#include "model/groups/part_group_node.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

/// What circles keep from other parts, the plate and loose curves.
constexpr double kClearance = 0.5;
/// A crossing this near to the end of a line is where the line was meant to meet something.
constexpr double kEndReach = 0.05;
/// A circle that is nearest to a part this close to the picked point was meant to touch it.
constexpr double kTouchReach = 0.01;
/// The room that the free end of a line takes.
constexpr double kTipRadius = 0.1;

using TCurves = std::vector<const TWyxCurve*>;

/// Whether the path meets a curve anywhere but at the given points.
bool Crosses(const TLABPolyline& path, const TCurves& curves, std::initializer_list<TPoint2D> allowed) {
  // Every single crossing has to be near an allowed point. One 0.03 from the start of a line
  // passes, while a second one 0.2 away makes the path blocked.
  const auto is_meant = [&allowed](const TIntersectPoint2D& hit) {
    return std::ranges::any_of(allowed, [&hit](TPoint2D point) { return hit.Point.Equals(point, kEndReach); });
  };
  return std::ranges::any_of(
      curves, [&](const TWyxCurve* curve) { return !std::ranges::all_of(path.Intersect(curve->GetPath()), is_meant); });
}

TClosestPoint NearestOf(const TCurves& curves, TPoint2D point) {
  // With no curves the distance stays at kMaxCoordinate, which the callers read as nothing being
  // near.
  TClosestPoint nearest{.Distance = kMaxCoordinate};
  for (const TWyxCurve* curve : curves) {
    if (const TClosestPoint foot = curve->GetClosedPointTo(point); foot.Distance < nearest.Distance) nearest = foot;
  }
  return nearest;
}

bool IsTooNear(const TCircle2D& circle, double distance, double clearance) {
  // Keeping the exact clearance is enough: a radius of 5 with a clearance of 0.5 is accepted at a
  // distance of 5.5 and refused at 5.4.
  return CompareValue(circle.Radius + clearance, distance) > 0;
}

void AppendCutPaths(const TWyxInsert& part, TCurves& curves) {
  for (const TWyxCurve* contour : CutContoursOf(part)) curves.push_back(&contour->GetCompensationPathIfExist());
}

}  // namespace

TCutupObstacles& TNewSpecialCutup::Obstacles() const {
  if (!FObstacles) {
    FObstacles = std::make_shared<TCutupObstacles>(FNestResult->GetShapes());
    // Likenesses are added by hand so that they count as obstacles along with the sheet's own
    // shapes.
    for (const auto& [likeness, part] : FCyClicSpecialParts) FObstacles->Put(*likeness);
  }
  return *FObstacles;
}

bool TNewSpecialCutup::IsPicked(const TWyxInsert* part) const {
  // An end on the plate has a null part, which matches no real one.
  return part == FPicks[0].FPart.Get() || part == FPicks[1].FPart.Get();
}

TCurves TNewSpecialCutup::ContoursNear(const TRect2D& box, bool with_picked_parts) const {
  TCurves curves;
  for (const TWyxInsert* part : Obstacles().PartsNear(box.InflatedRect(CrossTol))) {
    if (with_picked_parts || !IsPicked(part)) AppendCutPaths(*part, curves);
  }
  return curves;
}

TCurves TNewSpecialCutup::SheetCurvesNear(const TRect2D& box, bool with_plates) const {
  TCurves curves;
  // The plate's curves are added whatever the box, since they are not looked up in the index. The
  // box limits just the loose curves.
  if (with_plates) std::ranges::transform(FPlates, back_inserter(curves), &std::shared_ptr<TWyxCurve>::get);
  for (const TWyxCurve* curve : Obstacles().CurvesNear(box.InflatedRect(kClearance))) {
    // When a cut-up is joined again, its own old lines may still be on the sheet and would block
    // it.
    if (!FIsRefit || !curve->IsSpecialCutup()) curves.push_back(curve);
  }
  return curves;
}

std::optional<TCircle2D> TNewSpecialCutup::CircleAt(const TPick& pick, double radius) const {
  // The pick must be an element of FPicks itself, not a copy, because OtherPick tells the two ends
  // apart by address. A zero vector means that no direction for the centre was found.
  const TPoint2D normal = CalcCircleCenterLine(*pick.FCurve.Get(), pick.FVirtualPoint, OtherPick(pick).FVirtualPoint);
  if (normal == Org2D) return std::nullopt;
  return TCircle2D{pick.FVirtualPoint + normal * radius, radius};
}

std::optional<TCircle2D> TNewSpecialCutup::CheckCircle(const TPick& pick, double radius) const {
  const std::optional<TCircle2D> circle = CircleAt(pick, radius);
  // The picked parts are left out of the second test because the first one measures their curves,
  // with a clearance suited to each end.
  if (!circle || CheckCircleCrossWithShape(*circle, pick) ||
      CheckCrossWithOtherPart(*circle, pick, false, kClearance)) {
    return std::nullopt;
  }
  return circle;
}

bool TNewSpecialCutup::CheckCircleCrossWithShape(const TCircle2D& circle, const TPick& pick) const {
  const auto distance_to = [&circle](const TPick& end) {
    return end.FCurve->GetCompensationPathIfExist().GetClosedPointTo(circle.Center).Distance;
  };
  const TPick& other = OtherPick(pick);
  // The circle may touch its own contour but not cut into it elsewhere, as it could in a narrow
  // notch. If both ends share one curve, the second test is skipped: the circle touches that
  // curve, so a clearance of CrossTol could not be kept.
  return IsTooNear(circle, distance_to(pick), 0) ||
         (other.FCurve.Get() != pick.FCurve.Get() && IsTooNear(circle, distance_to(other), CrossTol));
}

bool TNewSpecialCutup::CheckCrossWithOtherPart(TCircle2D circle, const TPick& pick, bool with_picked_parts,
                                               double clearance) const {
  // The circle was built beside the likeness, so it is moved to the real part before its
  // surroundings are searched.
  circle.Center += pick.FOffSet;
  for (const TWyxInsert* part : Obstacles().PartsNear(circle.GetBound().InflatedRect(CrossTol))) {
    if (part == RealPartOf(pick) || (!with_picked_parts && IsPicked(part))) continue;
    TCurves contours;
    AppendCutPaths(*part, contours);
    const TClosestPoint nearest = NearestOf(contours, circle.Center);
    // Another part may share the picked point, for instance along a common edge. The circle is
    // bound to touch it there, which is no obstacle.
    const bool only_touches = with_picked_parts && nearest.Point.Equals(pick.FVirtualPoint, kTouchReach);
    if (IsTooNear(circle, nearest.Distance, clearance) && !only_touches) return true;
  }
  // A likeness lies beyond the plate's edge, so the cut-up has to pass it.
  const bool with_plates = std::ranges::none_of(FPicks, &TPick::IsVirtual);
  return IsTooNear(circle, NearestOf(SheetCurvesNear(circle.GetBound(), with_plates), circle.Center).Distance,
                   clearance);
}

bool TNewSpecialCutup::CheckLineWithOtherPart(const TLine2D& line, const TPick& pick) const {
  if (CheckLineCrossWithOtherPart(line, false)) return true;
  // One cut line needs no room beyond the line itself, and a line from the plate has no part to
  // lead into.
  if (FSpecialCutupParam.LineType == ltOneCutLine || !pick.FPart) return false;
  // Between parts the line ends free in the scrap, so its tip has to stay 0.1 + 0.5 = 0.6 away
  // from the contours around it.
  if (OtherPick(pick).FPart && CheckCrossWithOtherPart({line.EndPoint, kTipRadius}, pick, true, kClearance))
    return true;
  if (FSpecialCutupParam.CutupLength > 0) return false;
  // Without an over-cut the cut returns to the part along an arc, which needs room. The test
  // circle's radius is at most half the line: a line of 6 with a light length of 5 gives 3.
  const auto lead = CircleAt(pick, std::min(line.Length() / 2, FSpecialCutupParam.FLightLength));
  return lead && CheckCrossWithOtherPart(*lead, pick, true, 0);
}

bool TNewSpecialCutup::CheckLineCrossWithOtherPart(const TLine2D& line, bool ends_on_plate) const {
  // The line may end on a remnant line, which is among the loose curves.
  const TPoint2D meeting = ends_on_plate ? line.EndPoint : line.StartPoint;
  return Crosses({line}, ContoursNear(line.GetBound(), true), {line.StartPoint}) ||
         Crosses({line}, SheetCurvesNear(line.GetBound(), !ends_on_plate), {line.StartPoint, meeting});
}

bool TNewSpecialCutup::CheckLineOrCircleCrossWithOtherPart(const TLine2D& line, const TCircle2D& circle) const {
  TRect2D box = line.GetBound();
  box.Extend(circle.GetBound());
  // The picked parts are left out, since the line is meant to run from one to the other.
  TCurves curves = ContoursNear(box, false);
  std::ranges::copy(SheetCurvesNear(box, true), back_inserter(curves));
  return Crosses({line}, curves, {line.StartPoint, line.EndPoint}) ||
         IsTooNear(circle, NearestOf(curves, circle.Center).Distance, kClearance);
}

bool TNewSpecialCutup::CheckPolyCrossWithOtherPart(const TLABPolyline& path) const {
  return Crosses(path, ContoursNear(path.GetBound(), false), {path.EndPoint()}) ||
         Crosses(path, SheetCurvesNear(path.GetBound(), true), {path.StartPoint()});
}

bool TNewSpecialCutup::CheckBorrowPointInPartGroup(const TPick& pick) const {
  // The cut must be able to begin at the point: a group is cut along its own path.
  if (FIsRefit) return true;
  // For a part in a group, one live curve of the group's path that can begin at the point is
  // enough. Otherwise the picked curve itself has to allow it.
  const auto can_begin = [&pick](const TWyxCurve* curve) {
    return CanBeginAt(*curve, pick.FVirtualPoint, kCoincidence);
  };
  auto* group = As<TGsPartGroupNode>(CuttingNodeOf(*pick.FPart.Get()));
  if (!group) return can_begin(pick.FCurve.Get());
  return std::ranges::any_of(group->GetConstPath().Live<TWyxCurve>(), can_begin);
}

}  // namespace sheetnest
