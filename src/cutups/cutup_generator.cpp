/*
 * Decides whether two picked points of a sheet can be joined by a special cut-up and works out its
 * curves: two overlapping circles, a circle with a line to the plate, two straight lines, or a
 * borrowed pierce. A check turns the line's ends into FPicks, refuses unusable ones, and runs the
 * calculation for the line type, which tries its candidates in turn. A check succeeds only through
 * Accept, so a refused one may change the picks but leaves the last good result standing.
 * Likenesses have to be set before the check that picks them, because MakePick reads their
 * offsets.
 */
#include "cutups/cutup_generator.h"

#include "cutups/cutup_contour.h"
#include "cutups/special_cutup_manager.h"
#include "cutups/special_cutup_path.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// No sheet is this long.
constexpr double kMaxSpan = 1e5;
constexpr int kMaxRadiusTries = 10;

// Radii are whole numbers, which rounding noise in the distance of two picks must not tip.
double WholeAtLeast(double value) { return std::ceil(value - kCoincidence); }
// A length of 8 that comes out a hair short still gives 8 here, where a bare floor would give 7
// and lose the largest radius.
double WholeAtMost(double value) { return std::floor(value + kCoincidence); }

/// The side of the range that the value lies on, if any.
std::optional<double> SideAt(double value, double low, double high) {
  // The side itself is returned, not the value, so that a line drawn to it ends exactly on the
  // edge.
  if (FloatEquals(value, low)) return low;
  if (FloatEquals(value, high)) return high;
  return std::nullopt;
}

/// Whether the part is cut along the stored paths of a saved group, into which no cut-up is ever joined.
bool IsCutAsAWhole(const TWyxInsert& part) {
  if (As<TWyxNestedGroupParts>(&part)) return true;
  const TGsNode* node = part.GetNode();
  return node && node->GetIsEntirety();
}

}  // namespace

TNewSpecialCutup::TNewSpecialCutup(const TSpecialCutupParam& param, TWyxNestResult& sheet,
                                   const TWyxShapeList& plate_shapes)
    : FSpecialCutupParam(param), FNestResult(&sheet) {
  for (const auto& shape : plate_shapes) {
    // The list holds shared pointers, so these curves stay alive as long as this object does.
    if (auto* curve = As<TWyxCurve>(shape); curve && curve->IsLive()) FPlates.push_back(Share(*curve));
  }
}

TNewSpecialCutup::TNewSpecialCutup(const TSpecialCutupParam& param, TWyxNestResult& sheet,
                                   const TWyxShapeList& plate_shapes, const TCurveOrder& curve_order,
                                   const TLine2D& line, TPoint2D split_point, TCrossCurves curves, TCrossParts parts,
                                   bool between_parts)
    : TNewSpecialCutup(param, sheet, plate_shapes) {
  // The host's choice is taken as it stands: no obstacle is looked at here, and the line type is
  // set to agree with the cross type.
  FSpecialCutupParam.LineType = ltBorrowEdgePierce;
  FCrossType = ctBorrowEdgePierce;
  FPicks = {MakePick(line.StartPoint, parts.first, curves.first), MakePick(line.EndPoint, parts.second, curves.second)};
  for (TPick& pick : FPicks) pick.FSplitPoint = split_point;
  if (between_parts) {
    // The curve with the higher order number is cut later, so its end is the one that borrows the
    // pierce.
    FPicks[curve_order.At(curves.first) > curve_order.At(curves.second) ? 0 : 1].FIsAfterOrder = true;
  } else {
    // Beside the plate the cut runs from the line's end to its start, hence the reversal.
    FResult[0].Shape = New<TWyxLwPolyline>(TLABPolyline{line.Reversed()});
  }
  for (int i = 0; i < 2; ++i) FResult[i].Position = GetCutupPath(FPicks[i]);
}

TNewSpecialCutup::TNewSpecialCutup(const TSpecialCutupParam& param, TWyxNestResult& sheet,
                                   std::shared_ptr<TCutupObstacles> obstacles)
    : TNewSpecialCutup(param, sheet, sheet.GetPlateShapeList()) {
  FObstacles = std::move(obstacles);
  FIsRefit = true;
}

void TNewSpecialCutup::SetCyClicSpecialParts(TCyclicParts parts, TPartOffsets offsets) {
  FCyClicSpecialParts = std::move(parts);
  FTempNestedPartOffSetDic = std::move(offsets);
  // The index may have been built without these likenesses, so it is dropped and Obstacles() makes
  // it anew on the next use.
  FObstacles.reset();
}

TNewSpecialCutupParam TNewSpecialCutup::MakePick(TPoint2D point, TWyxInsert* part, TWyxCurve* curve) const {
  const TPoint2D* offset = FTempNestedPartOffSetDic.TryGetValue(part);
  // A curve of a group's path does not know on which side the part lies; the part's own contour does.
  TWyxCurve* contour = part ? GetNearestPartCurve(*part, point) : nullptr;
  return {.FVirtualPoint = point,
          .FPart = part,
          .FCurve = contour ? contour : curve,
          .IsVirtual = offset != nullptr,
          .FOffSet = offset ? *offset : Org2D};
}

TWyxInsert* TNewSpecialCutup::RealPartOf(const TPick& pick) const {
  TWyxInsert* const* real = FCyClicSpecialParts.TryGetValue(pick.FPart.Get());
  return real ? *real : pick.FPart.Get();
}

// A pick lies where the likeness is, and the offset carries it to the real part. A point picked at
// (10, 5) with an offset of (200, 0) is stored as (210, 5).
TSpecialShapeParam TNewSpecialCutup::GetCutupPath(const TPick& pick) const {
  TSpecialShapeParam position{.FPoint = pick.FVirtualPoint + pick.FOffSet,
                              .FPart = RealPartOf(pick),
                              .IsVirtual = pick.IsVirtual,
                              .FCurve = pick.FCurve,
                              .FOffSet = pick.FOffSet,
                              .FIsAfterOrder = pick.FIsAfterOrder,
                              .FSplitPoint = pick.FSplitPoint};
  // The picked curve belongs to the likeness, so the real part's curve is looked up at the moved
  // point.
  if (pick.IsVirtual && position.FPart) position.FCurve = GetNearestPartCurve(*position.FPart.Get(), position.FPoint);
  return position;
}

// Callers must have ruled out null curves. An end on a part has to lie on the compensation path
// where there is one, since that is what gets cut; an end on the plate is not tested.
bool TNewSpecialCutup::IsUsablePick() const {
  const double span = PickedLine().Length();
  return span > kCoincidence && span < kMaxSpan && std::ranges::all_of(FPicks, [](const TPick& pick) {
           return !pick.FPart || (!IsCutAsAWhole(*pick.FPart.Get()) &&
                                  pick.FCurve->GetCompensationPathIfExist().IsOn(pick.FVirtualPoint));
         });
}

// The trial ends are judged before FResult is touched, so a refusal leaves the earlier result and
// its cross type as they were.
bool TNewSpecialCutup::Accept(TCrossType kind, const TShapes& shapes) {
  TCutupEnds ends{{{GetCutupPath(FPicks[0]), shapes[0]}, {GetCutupPath(FPicks[1]), shapes[1]}}};
  const TLABPolylineList strokes = StrokesOf(ends, FSpecialCutupParam);
  if (Obstacles().EnterAPart(strokes) || RunsAlongAnotherCutup(strokes)) return false;
  FResult = std::move(ends);
  FCrossType = kind;
  return true;
}

bool TNewSpecialCutup::RunsAlongAnotherCutup(const TLABPolylineList& strokes) const {
  // A cut-up that is joined again is among them itself, and keeps clear of its own lines.
  if (FIsRefit) return false;
  return std::ranges::any_of(
      FNestResult->GetSpecialCutupManager().GetAllSpecialCutupPaths(), [&strokes](const TSpecialCutupPath* other) {
        return RunsAlongACut(strokes, StrokesOf(other->GetEnds(), other->GetSpecialCutupParam()));
      });
}

bool TNewSpecialCutup::CheckLineLegalByPart(const TLine2D& line, TCrossParts parts, TCrossCurves curves) {
  if (!curves.first || !curves.second) return false;
  // These picks stay in place even if the check fails, and CheckLineLegalByCurve takes its parts
  // from them later.
  FPicks = {MakePick(line.StartPoint, parts.first, curves.first), MakePick(line.EndPoint, parts.second, curves.second)};
  if (!IsUsablePick()) return false;
  switch (FSpecialCutupParam.LineType) {
    case ltBorrowEdgePierce:
      return CalcTwoCrossBorrowLine();
    case ltTwoCutLine:
    case ltOneCutLine:
      return CalcTwoCrossLine();
    default:
      return parts.first && parts.second ? CalcTwoCrossCircle() : CalcCrossCircleWithPlate();
  }
}

bool TNewSpecialCutup::CheckLineLegalByCurve(const TLine2D& line, TCrossCurves curves) {
  if (!curves.first || !curves.second) return false;
  FPicks = {MakePick(line.StartPoint, FPicks[0].FPart.Get(), curves.first),
            MakePick(line.EndPoint, FPicks[1].FPart.Get(), curves.second)};
  return IsUsablePick() && CalcTwoCrossCircle();
}

bool TNewSpecialCutup::CalcTwoCrossCircle() {
  const double length = FSpecialCutupParam.FCrossLength;
  const double width = FSpecialCutupParam.FCrossWidth;
  // The width is a divisor below, and the negated test refuses NaN as well as zero.
  if (!(width > 0)) return false;
  const double span = PickedLine().Length();
  // On this radius a chord that lies half the width inside the circle reaches the cross length to either side.
  const double lens_radius = (length * length + width * width / 4) / width;
  // Two circles need four radii to bridge the span, and half a circumference must come to at least
  // FLightLength. A cross length of 3 and a width of 2 give a lens radius of (9 + 1) / 2 = 5: a
  // chord 4 from the centre then reaches 3 to either side.
  const double smallest = WholeAtLeast(std::max({span / 4, lens_radius, FSpecialCutupParam.FLightLength / kPi}));
  const double range = WholeAtMost(span) - smallest;
  // At most ten radii are spread over the range. A span of 60 and a smallest radius of 15 give a
  // range of 45 and a step of 4, so 15, 19 and so on up to 51 are tried. A range of 3 gives just
  // 15, 16 and 17, and a range of zero or less gives none.
  const double step = std::max(std::floor(range / kMaxRadiusTries), 1.0);
  for (int i = 0; i < kMaxRadiusTries && i < range; ++i) {
    if (TryTwoCircles(smallest + i * step)) return true;
  }
  return false;
}

bool TNewSpecialCutup::TryTwoCircles(double radius) {
  const auto first = CheckCircle(FPicks[0], radius);
  const auto second = first ? CheckCircle(FPicks[1], radius) : std::nullopt;
  if (!second) return false;
  // The centres move with the radius, so the overlap is measured afresh each time. Radii of 5 with
  // centres 8 apart overlap by 2 and cross in a chord of 6, which just satisfies a cross width of
  // 2 and a cross length of 3.
  const double overlap = 2 * radius - first->Center.DistanceTo(second->Center);
  const auto crossings = first->Intersect(*second);
  return CompareValue(overlap, FSpecialCutupParam.FCrossWidth) >= 0 && crossings.size() == 2 &&
         CompareValue(crossings[0].Point.DistanceTo(crossings[1].Point), 2 * FSpecialCutupParam.FCrossLength) >= 0 &&
         Accept(ctTwoCircle, {New<TWyxCircle>(*first), New<TWyxCircle>(*second)});
}

bool TNewSpecialCutup::CalcCrossCircleWithPlate() {
  const int part_end = FPicks[0].FPart ? 0 : 1;
  const TPick& plate = FPicks[1 - part_end];
  if (!FPicks[part_end].FPart) return false;
  const double span = PickedLine().Length();
  const double smallest = WholeAtLeast(std::max({span / 4, 1.0, FSpecialCutupParam.FLightLength / kPi}));
  // The radius grows by one until the circle's diameter would exceed the span. For a span of 20
  // that is 5 to 10 at most.
  for (int i = 0; smallest + i <= WholeAtMost(span / 2); ++i) {
    const auto circle = CheckCircle(FPicks[part_end], smallest + i);
    if (!circle) continue;
    // A remnant or cut-up line is met at the picked point itself, while a plate edge is met
    // squarely where GetCrossLine can manage it.
    const TLine2D line = plate.FCurve->GetIsRemnantOrCutup() ? TLine2D{circle->Center, plate.FVirtualPoint}
                                                             : GetCrossLine(circle->Center, plate.FVirtualPoint);
    TShapes shapes;
    shapes[part_end] = New<TWyxCircle>(*circle);
    shapes[1 - part_end] = New<TWyxLine>(line);
    if (!CheckLineCrossWithOtherPart(line, true) && Accept(ctPlate, shapes)) return true;
  }
  return false;
}

// Replaces the coordinate that lies on a side and keeps the other from the starting point, which
// makes the line square to that side. From (12, 35) to a point (0, 40) on the side X = 0 it ends
// at (0, 35). At a corner both are replaced, so the line runs to the corner.
TLine2D TNewSpecialCutup::GetCrossLine(TPoint2D from, TPoint2D plate_point) const {
  const TRect2D box = FNestResult->GetPlateRect();
  const std::optional<double> x = SideAt(plate_point.X, box.XMin, box.XMax);
  const std::optional<double> y = SideAt(plate_point.Y, box.YMin, box.YMax);
  if (!x && !y) return {from, plate_point};
  return {from, {x.value_or(from.X), y.value_or(from.Y)}};
}

bool TNewSpecialCutup::CalcTwoCrossLine() {
  const TLine2D picked = PickedLine();
  const TPoint2D middle = picked.EvalPoint(0.5);
  const TShapes halves{New<TWyxLine>(picked.StartPoint, middle), New<TWyxLine>(picked.EndPoint, middle)};
  const bool between_parts = FPicks[0].FPart && FPicks[1].FPart;
  // Beside the plate, one cut line is the straight stretch between the picks, stored as two
  // halves. With no part at either end it is refused.
  if (FSpecialCutupParam.LineType == ltOneCutLine && !between_parts) {
    return (FPicks[0].FPart || FPicks[1].FPart) && Accept(ctTwoCutLine, halves);
  }
  const TPoint2D right = picked.Vector().TurnedRight().Normal();
  const double light = FSpecialCutupParam.FLightLength;
  const double cross = FSpecialCutupParam.FCrossLength;
  // Both lines run past the apex by the overrun, so that they cross there. The apex is tried to
  // the right at the light length, then to the left at the cross length, with the overrun swapped
  // to match. Between parts, halves that meet in the middle are the last resort.
  return TryTwoLines(middle + right * light, cross) || TryTwoLines(middle - right * cross, light) ||
         (between_parts && Accept(ctTwoCutLine, halves));
}

bool TNewSpecialCutup::TryTwoLines(TPoint2D apex, double overrun) {
  TShapes shapes;
  for (int i = 0; i < 2; ++i) {
    const TPick& pick = FPicks[i];
    const TLine2D to_apex =
        pick.FPart ? TLine2D{pick.FVirtualPoint, apex} : GetCrossLine(apex, pick.FVirtualPoint).Reversed();
    const TLine2D line = to_apex.Extended(0, overrun);
    if (!(to_apex.Length() > kCoincidence) || CheckLineWithOtherPart(line, pick)) return false;
    shapes[i] = New<TWyxLine>(line);
  }
  return Accept(ctTwoCutLine, shapes);
}

bool TNewSpecialCutup::CalcTwoCrossBorrowLine() {
  const TPoint2D middle = PickedLine().EvalPoint(0.5);
  for (TPick& pick : FPicks) pick.FSplitPoint = middle;
  if (!FPicks[0].FPart || !FPicks[1].FPart) return CalcBorrowLineToPlate();

  const int order = CompareCutPathOrder(FPicks[0].FPart.Get(), FPicks[1].FPart.Get(), *FNestResult);
  // A positive order makes the second pick the later one. Zero names no later part and is refused
  // below, so the flag then set has no effect on the result.
  TPick& later = FPicks[order > 0 ? 1 : 0];
  later.FIsAfterOrder = true;
  const TCircle2D pierce{middle, FSpecialCutupParam.CircleRadius};
  return order != 0 && pierce.Radius > 0 && CheckBorrowPointInPartGroup(later) &&
         !CheckLineOrCircleCrossWithOtherPart(PickedLine(), pierce) && Accept(ctBorrowEdgePierce, {});
}

bool TNewSpecialCutup::CalcBorrowLineToPlate() {
  const int part_end = FPicks[0].FPart ? 0 : 1;
  const TPick& pick = FPicks[part_end];
  if (!pick.FPart || !CheckBorrowPointInPartGroup(pick)) return false;
  // The path must run from the plate through the split point to the part, because
  // CheckPolyCrossWithOtherPart allows for a meeting with the plate at its start and with a
  // contour at its end.
  const TLABPolyline path{GetCrossLine(pick.FSplitPoint, OtherPick(pick).FVirtualPoint).Reversed(),
                          TLine2D{pick.FSplitPoint, pick.FVirtualPoint}};
  TShapes shapes;
  // The whole path belongs to the part's end, and the plate's end is left without a shape.
  shapes[part_end] = TWyxCurve::FromPath(path);
  return shapes[part_end] && !CheckPolyCrossWithOtherPart(path) && Accept(ctBorrowEdgePierce, shapes);
}

}  // namespace sheetnest
