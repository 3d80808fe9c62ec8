/*
 * Turns the polygons of a found part into the shapes of a nesting part. Each shape goes in through
 * AddMember, which notes in FMembers and FMadeFrom the drawn stretches it stands for; the fault
 * records and DrawingOrder depend on those notes. AddOuterBoundary chooses whether the drawn
 * pieces or one combined curve bound the part, and whether an outline B is set beside them.
 */
#include "definition/part_builder.h"

#include <algorithm>

#include "definition/combined_curve.h"
#include "definition/part_checks.h"
#include "model/parts/nest_part.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

/// Whether the shapes are the contour just as they were drawn: whole, and meeting end to end.
bool MeetExactly(const TPartPolygon& polygon, const TWyxShapeList& sources) {
  // Each source must be covered in full and start where the one before it ended. Lines
  // (0,0)-(10,0), (10,0)-(10,5) and (10,5)-(0,0) pass; if the second began at (10,1), the test
  // would fail. The polyline must not be empty, which IsContour ensures for the caller.
  TPoint2D end = polygon.Polyline.front();
  for (const auto& [source, pieces] : polygon.ShapePieces) {
    if (!CoverWholeShape(*sources.at(source), pieces) || !pieces.front().front().Equals(end)) return false;
    end = pieces.front().back();
  }
  return end.Equals(polygon.Polyline.front());
}

bool IsContour(const TPartPolygon& polygon) {
  const bool closes = polygon.PolygonType == TPolygonType::Plain || polygon.PolygonType == TPolygonType::Overlapping;
  return closes && polygon.Polyline.size() > 2;
}

bool BelongsToAPart(const TWyxShape& shape) {
  return shape.GetHomeList() && dynamic_cast<const TWyxNestPart*>(shape.GetHomeList()->GetOwner());
}

}  // namespace

TPartBuilder::TPartBuilder(const TPartExtend& found, const TWyxShapeList& sources, TWyxNestPart& part,
                           TDefinePartResult& result)
    : FFound(found), FSources(sources), FPart(part), FResult(result), FGetterStatus(found.Status) {}

void TPartBuilder::AddShapes() {
  const auto update = UpdateScope(&FPart);
  for (const TPartPolygon& polygon : FFound.Polygons) {
    if (!polygon.IsOuter && !polygon.IsDoubled) AddOnePolyGonExt(polygon);
  }
  AddOuterBoundary();
  // Doubled polygons come last, because TakeShapes skips those of their shapes whose port is
  // already in use in the part.
  for (const TPartPolygon& polygon : FFound.Polygons) {
    if (!polygon.IsOuter && polygon.IsDoubled) AddOnePolyGonExt(polygon);
  }
  for (const int source : FUsedSources) FResult.FOriShapes.push_back(FSources.at(source));
  AdjustCurveMode(FPart);
}

bool TPartBuilder::IsOneClosedShape(const TPartPolygon& polygon) const {
  return polygon.ShapePieces.Count() == 1 && FSources.at(polygon.ShapePieces.begin()->first)->GetIsClosed();
}

void TPartBuilder::AddOuterBoundary() {
  const std::vector<const TPartPolygon*> outer = FFound.OuterPolygons();
  if (outer.size() == 1 && IsOneClosedShape(*outer.front())) return AddOnePolyGonExt(*outer.front());
  // FMembers and the part's shapes grow in step, so this count is also the index of the first
  // outline piece.
  const int first_member = FMembers.Count();
  std::shared_ptr<TWyxCurve> outline;
  if (outer.size() == 1 && IsContour(*outer.front())) outline = CombindCurves(*outer.front(), FSources);
  if (outline && !MeetExactly(*outer.front(), FSources)) {
    // Cut as they were drawn, the pieces would leave the part hanging in the sheet.
    FUsedSources.AddRange(outer.front()->ShapePieces.Keys());
    return AddMember(outline, outer.front()->ShapePieces);
  }
  // From here on the drawn pieces themselves join the part, and an outline is made only to become
  // outline B. The found outline points are the last resort; with fewer than two of them the part
  // gets none.
  for (const TPartPolygon* polygon : outer) AddOnePolyGonExt(*polygon);
  if (outline) {
    outline = New<TWyxLwPolyline>(outline->GetPath());
  } else if (outer.size() == 1) {
    outline = ApproximateOutline(*outer.front());
  }
  if (!outline && FFound.OutlinePoints.size() > 1) outline = New<TWyxLwPolyline>(FFound.OutlinePoints);
  SetOutline(std::move(outline), first_member);
}

std::shared_ptr<TWyxCurve> TPartBuilder::ApproximateOutline(const TPartPolygon& polygon) {
  if ((FGetterStatus & kStatusOpenOutline) == 0 || polygon.ShapePieces.Count() != 1) return nullptr;
  auto outline = GetApproXimateOutline(*FSources.at(polygon.ShapePieces.begin()->first));
  // Swaps the open-outline bit for the approximate one, so that SettleStatus starts from the
  // repaired state.
  if (outline) FGetterStatus = (FGetterStatus | kStatusApproximateOutline) & ~kStatusOpenOutline;
  return outline;
}

void TPartBuilder::SetOutline(std::shared_ptr<TWyxCurve> outline, int first_member) {
  if (!outline) return;
  std::vector<TWyxCurve*> curves;
  const TWyxInsert* last_insert = nullptr;
  for (int i = first_member; i < FPart.GetShapes().GetCount(); ++i) {
    if (auto* curve = As<TWyxCurve>(FPart.GetShapes()[i])) curves.push_back(curve);
    // Only the last insert among the outline pieces counts. If it is a fly scan with a valid box,
    // that box replaces the outline handed in.
    if (const auto* insert = As<TWyxInsert>(FPart.GetShapes()[i])) last_insert = insert;
  }
  if (last_insert && last_insert->IsFlyScan() && last_insert->GetBoundBox().IsValid()) {
    outline = New<TWyxLwPolyline>(last_insert->GetBoundBox());
    FPart.SetPartType(kMultiLayerPart);
  }
  if (!curves.empty()) outline->SetChannelPort(curves.front()->GetChannelPort());
  FPart.SetOutLineB(std::move(outline), curves);
}

void TPartBuilder::AddOnePolyGonExt(const TPartPolygon& polygon) {
  FUsedSources.AddRange(polygon.ShapePieces.Keys());
  TakeShapes(polygon);
  RecordFaults(polygon);
}

void TPartBuilder::TakeShapes(const TPartPolygon& polygon) {
  // Only a closed curve can be a hole.
  if (!polygon.IsOuter && IsContour(polygon) && !IsOneClosedShape(polygon)) {
    if (auto hole = CombindCurves(polygon, FSources)) return AddMember(std::move(hole), polygon.ShapePieces);
  }
  for (const auto& [source, pieces] : polygon.ShapePieces) {
    if (!polygon.IsDoubled || !IsPortInUse(FSources.at(source)->GetChannelPort())) TakePieces(source, pieces);
  }
}

bool TPartBuilder::IsPortInUse(int port) const {
  return std::ranges::any_of(FPart.GetShapes(), [port](const auto& shape) { return shape->GetChannelPort() == port; });
}

void TPartBuilder::TakePieces(int source, const TVPolyline2DList& pieces) {
  const std::shared_ptr<TWyxShape>& shape = FSources.at(source);
  TSourcePolylines origin;
  if (CoverWholeShape(*shape, pieces)) {
    origin[source] = pieces;
    // This test must come before the next one: a shape already in this part belongs to a part, so
    // it would be cloned into it a second time.
    if (FPart.GetShapes().Contains(*shape)) return;
    // A text or a countersink may lie in two parts, and each must be free to move its own.
    return AddMember(BelongsToAPart(*shape) ? CloneOf(*shape) : shape, std::move(origin));
  }
  for (const TVPolyline2D& piece : pieces) {
    // Ties each stretch to its own piece alone, so that a later fault marks just that length of
    // the source. A piece that yields no stretch is recorded only if it leaves a gap.
    origin[source] = {piece};
    if (auto stretch = ExtractConnectShape(*shape, piece)) {
      AddMember(std::move(stretch), origin);
    } else if (LeavesAGap(piece)) {
      RecordLostPiece(*shape, piece);
    }
  }
}

void TPartBuilder::AddMember(std::shared_ptr<TWyxShape> shape, TSourcePolylines pieces) {
  TWyxShapeList& made_from = FResult.FMadeFrom[shape.get()];
  for (const int source : pieces.Keys()) made_from.push_back(FSources.at(source));
  // The raw pointer is the key in both maps, so the shared pointer is moved only at the end.
  FMembers.Add(shape.get(), std::move(pieces));
  FPart.GetShapes().Add(std::move(shape));
}

TWyxShapeList TPartBuilder::DrawingOrder() const {
  TWyxShapeList shapes = FPart.GetShapes().Items();
  // Sorts by the first source of each shape: 7, 2, 2 becomes 2, 2, 7, and the two stretches of
  // source 2 keep the order in which they were added. Each shape must have come through AddMember
  // to be found here.
  std::ranges::stable_sort(shapes, {}, [this](const auto& shape) { return FMembers.At(shape.get()).begin()->first; });
  return shapes;
}

}  // namespace sheetnest
