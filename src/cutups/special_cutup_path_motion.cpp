/*
 * Makes a cut-up follow its parts when they move. FollowParts notes the form and the part
 * placements on its first call, and later carries that noted form along by each part's motion
 * since then. If the two ends still fit together and nothing is in the way, the carried form is
 * taken as it is; otherwise JoinAgain has the generator build a new one. Starting from FOrigin
 * each time, not from the last result, keeps rounding errors from adding up and brings the old
 * form back when the parts return.
 */
#include "cutups/cutup_contour.h"
#include "cutups/cutup_generator.h"
#include "cutups/special_cutup_path.h"
#include "model/paths/nest_memento.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

/// Covers the clearances that a cut-up keeps.
constexpr double kReachMargin = 1;

void Transform(TCutupEnd& end, const TMatrix2D& matrix) {
  TSpecialShapeParam& position = end.Position;
  position.FPoint = matrix.Apply(position.FPoint);
  position.FSplitPoint = matrix.Apply(position.FSplitPoint);
  // An offset is a direction with a length, so the matrix's shift must not be added to it.
  position.FOffSet = matrix.ApplyToVector(position.FOffSet);
  // The shape is cloned because copies of an end share it. Transforming it in place would also
  // change the form held in FOrigin.
  if (end.Shape) end.Shape = std::static_pointer_cast<TWyxCurve>(CloneOf(*end.Shape)->TransformBy(matrix));
}

TMatrix2D MotionOf(const TWyxInsert* part, const std::optional<TMatrix2D>& former_placement) {
  if (!part || !former_placement) return {};
  // Undoes the old placement and applies the current one. A part shifted by (10, 0) then and by
  // (15, 0) now gives a motion of (5, 0).
  const TMatrix2D motion = former_placement->Inverse().Multiply(part->GetBlockTransform());
  // Rounding noise must not make a cut-up that has stayed in place differ from its stored form.
  const auto stays = [&motion](TPoint2D corner) { return motion.Apply(corner).Equals(corner, kCoincidence / 10); };
  return std::ranges::all_of(TVPolyline2D::FromRect(part->GetBoundBox()), stays) ? TMatrix2D() : motion;
}

double SpanOf(const TCutupEnds& ends) {
  return ends[0].Position.GetVirtualPoint().DistanceTo(ends[1].Position.GetVirtualPoint());
}

/// The plate's curve, or the remnant or cut-off line, on which the point lies; null for none.
TWyxCurve* PlateCurveAt(TPoint2D point, const TWyxNestResult& sheet, const TCutupObstacles& obstacles) {
  std::vector<TWyxCurve*> curves;
  for (const auto& shape : sheet.GetPlateShapeList()) curves.push_back(As<TWyxCurve>(shape));
  std::ranges::copy(obstacles.CurvesNear(TRect2D::AtPoint(point)), back_inserter(curves));
  // Plate shapes come first in the list, so they win where a remnant or cut-off line passes
  // through the same point. Lines of special cut-ups are skipped, and so are the nulls left by
  // shapes that are not curves.
  const auto found = std::ranges::find_if(
      curves, [point](const TWyxCurve* curve) { return curve && !curve->IsSpecialCutup() && curve->IsOn(point); });
  return found == curves.end() ? nullptr : *found;
}

/// Where a point of the path gets when it is pulled, without leaving its segment.
TPoint2D SlideAlongEdge(const TLABPolyline& path, TPoint2D point, TPoint2D pull) {
  // The whole part of Param is the segment's index. The end of a path of four segments has Param
  // 4, which is brought back to segment 3.
  const auto segment = std::min(static_cast<std::size_t>(path.GetClosedPointTo(point).Param), path.size() - 1);
  // On a segment from (0, 0) to (10, 0), the point (5, 0) pulled by (8, 3) aims at (13, 3) and
  // stops at (10, 0).
  return path[segment].GetClosedPointTo(point + pull).Point;
}

}  // namespace

void TSpecialCutupPath::TransformPos(const TMatrix2D& matrix) {
  for (TCutupEnd& end : FEnds) Transform(end, matrix);
  // The noted form and placements no longer match the moved ends, so the next FollowParts must
  // note them anew.
  FOrigin.reset();
}

bool TSpecialCutupPath::CheckPartChange() const {
  for (int i = 0; i < 2; ++i) {
    const TWyxInsert* part = FEnds[i].Position.FPart.Get();
    if (!part) {
      // A noted placement without a part means that the part is gone. Without a placement the end
      // never had one, as on a plate edge.
      if (FOrigin && FOrigin->Placements[i]) return true;
      continue;
    }
    // In path-edit mode the members of a group that is cut as a whole are erased, and cut all the same. Any other
    // part that nest mode keeps has a copy, which is cut in its place or not at all.
    const auto* placement = As<TWyxNestedPart>(part);
    const TNestResultNestMemento* memento = FNestResult ? FNestResult->GetNestMemento() : nullptr;
    const bool is_kept = placement && placement->GetPartEditMode() == pemNest && memento &&
                         memento->CheckNewPartByOriPart(placement) == placement;
    // Whether the sheet still holds the part is asked only once an origin is noted.
    if ((part->IsErased() && !is_kept) || (FOrigin && FNestResult && !FNestResult->GetShapes().Contains(*part))) {
      return true;
    }
  }
  return false;
}

TWyxInsert* TSpecialCutupPath::NestModePart(int end) const {
  TWyxInsert* part = FEnds[end].Position.FPart.Get();
  const TNestResultNestMemento* memento = FNestResult ? FNestResult->GetNestMemento() : nullptr;
  TWyxInsert* original = memento ? memento->CheckOriPartByNewPart(part) : nullptr;
  return original ? original : part;
}

bool TSpecialCutupPath::IsSaved() const {
  if (FErased || !FNestResult) return false;
  for (int i = 0; i < 2; ++i) {
    const TWyxInsert* part = NestModePart(i);
    // An end that lost its part stops the saving, while one that never had a part does not.
    if (!part && FOrigin && FOrigin->Placements[i]) return false;
    if (part && (!FNestResult->GetShapes().Contains(*part) || !part->CanSaveToFile(0))) return false;
  }
  return true;
}

void TSpecialCutupPath::NoteOrigin() {
  FOrigin.emplace();
  for (int i = 0; i < 2; ++i) {
    FOrigin->Ends[i] = FEnds[i];
    // The origin holds the form only. The cut lines stay with FEnds, and TakeGeometry leaves them
    // there.
    FOrigin->Ends[i].Position.FPath.reset();
    if (const TWyxInsert* part = FEnds[i].Position.FPart.Get()) FOrigin->Placements[i] = part->GetBlockTransform();
  }
}

TCutupEnds TSpecialCutupPath::CarriedEnds() const {
  TCutupEnds ends = FOrigin->Ends;
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = ends[i].Position;
    position.FPart = FEnds[i].Position.FPart;
    const TMatrix2D motion = MotionOf(position.FPart.Get(), FOrigin->Placements[i]);
    if (!motion.IsIdentity()) Transform(ends[i], motion);
    // The contour is looked up again from the carried contact point. An end without a part gets
    // none here; JoinAgain finds the plate's curve for it.
    position.FCurve = position.FPart ? GetNearestPartCurve(*position.FPart.Get(), position.FPoint) : nullptr;
  }
  return ends;
}

bool TSpecialCutupPath::IsInOnePiece(const TCutupEnds& carried) const {
  const TMatrix2D first = MotionOf(carried[0].Position.FPart.Get(), FOrigin->Placements[0]);
  const TMatrix2D second = MotionOf(carried[1].Position.FPart.Get(), FOrigin->Placements[1]);
  for (int i = 0; i < 2; ++i) {
    const TPoint2D point = FOrigin->Ends[i].Position.FPoint;
    // Both motions must take each noted point to the same place. If both parts move by (5, 0), the
    // point (2, 3) lands on (7, 3) twice; if only one moves, the results differ and the cut-up is
    // torn. An end on the plate counts as not moving.
    if (!first.Apply(point).Equals(second.Apply(point))) return false;
    const TSpecialShapeParam& position = carried[i].Position;
    if (!position.FPart) continue;
    if (!position.FCurve || !position.FCurve->GetCompensationPathIfExist().IsOn(position.FPoint)) return false;
  }
  // Two matching points do not rule out a reflection about the line through them, so the mirroring
  // has to agree as well.
  return first.IsMirroring() == second.IsMirroring();
}

std::optional<TCutupEnds> TSpecialCutupPath::JoinAgain(TCutupEnds ends,
                                                       const std::shared_ptr<TCutupObstacles>& obstacles) const {
  if (GetIsVirtual() != 0) return std::nullopt;
  std::array<TPoint2D, 2> points;
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = ends[i].Position;
    if (!position.FPart) position.FCurve = PlateCurveAt(position.FPoint, *FNestResult.Get(), *obstacles);
    if (!position.FCurve) return std::nullopt;
    const TWyxCurve& curve = position.FCurve->GetCompensationPathIfExist();
    const TPoint2D partner_move = ends[1 - i].Position.FPoint - FOrigin->Ends[1 - i].Position.FPoint;
    // An end on a part goes to the nearest point of its contour, while an end on the plate slides
    // along its edge by as much as the other end has moved. The results are kept in points, so the
    // second end still sees the first one's carried position.
    points[i] = position.FPart ? curve.GetClosedPointTo(position.FPoint).Point
                               : SlideAlongEdge(curve.GetPath(), position.FPoint, partner_move);
  }
  const TLine2D line{points[0], points[1]};
  // A cut-up made longer than the setting may keep its length. With a setting of 10 and a noted
  // span of 12, a line of 11 passes and one of 13 does not.
  if (line.Length() > std::max(FSpecialCutupParam.FTwoCurveMaxDis, SpanOf(FOrigin->Ends) + kCoincidence)) {
    return std::nullopt;
  }
  const TSpecialShapeParam& start = ends[0].Position;
  const TSpecialShapeParam& end = ends[1].Position;
  TNewSpecialCutup generator(FSpecialCutupParam, *FNestResult.Get(), obstacles);
  if (!generator.CheckLineLegalByPart(line, {start.FPart.Get(), end.FPart.Get()},
                                      {start.FCurve.Get(), end.FCurve.Get()})) {
    return std::nullopt;
  }
  return generator.GetEnds();
}

// Takes over the form alone: parts, contours and cut lines in FEnds stay as they are.
void TSpecialCutupPath::TakeGeometry(const TCutupEnds& ends) {
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = FEnds[i].Position;
    FEnds[i].Shape = ends[i].Shape;
    position.FPoint = ends[i].Position.FPoint;
    position.FOffSet = ends[i].Position.FOffSet;
    position.FSplitPoint = ends[i].Position.FSplitPoint;
    position.FIsAfterOrder = ends[i].Position.FIsAfterOrder;
  }
}

TRect2D TSpecialCutupPath::FollowParts(const std::shared_ptr<TCutupObstacles>& obstacles) {
  if (!FOrigin) NoteOrigin();
  if (!FNestResult || CheckPartChange()) return {};
  const TCutupEnds carried = CarriedEnds();
  const TLABPolylineList strokes = StrokesOf(carried, FSpecialCutupParam);
  TRect2D reach;
  for (const TCutupEnd& end : carried) reach.Extend(end.Position.FPoint);
  for (const TLABPolyline& stroke : strokes) reach.Extend(stroke.GetBound());
  const bool in_one_piece = IsInOnePiece(carried);
  const bool is_unchanged = in_one_piece && !obstacles->EnterAPart(strokes);
  // Three outcomes follow: the carried form, a newly joined one, or none, which marks the cut-up
  // as blocked. A blocked one that is also torn keeps its previous geometry.
  const std::optional<TCutupEnds> ends = is_unchanged ? carried : JoinAgain(carried, obstacles);
  FBlocked = !ends;
  // One that merely has something in its way keeps its form on its parts.
  if (ends || in_one_piece) TakeGeometry(ends ? *ends : carried);
  // The carried strokes are all that was looked at, so their bounds are enough. Any other case
  // returns the wider area that the search may have touched.
  if (is_unchanged) return reach;

  // No circle that the generator tries is wider than twice the span.
  const double span = std::min(SpanOf(carried), std::max(FSpecialCutupParam.FTwoCurveMaxDis, SpanOf(FOrigin->Ends)));
  // The span is capped because JoinAgain turns down longer lines, so parts far apart do not
  // inflate the area without limit. With a span of 8, a light length of 5 and a cross length of 2
  // the margin is 16 + 5 + 2 + 1 = 24.
  return reach.InflatedRect(2 * span + FSpecialCutupParam.FLightLength + FSpecialCutupParam.FCrossLength +
                            kReachMargin);
}

}  // namespace sheetnest
