/*
 * Answers where a placement lies and what it covers: hit tests, outlines, inner lines and
 * compensation sizes. The coordinates depend on the source of the shapes. Those of the block are
 * in the part's coordinates and still need `GetBlockTransform`, while those of `GetShapes` are
 * used as they lie. `GetTechnologyShapes` can return either, so its shapes are asked about
 * compensation here but not for points.
 */
#include <algorithm>

#include "model/messages.h"
#include "model/parts/part_outline.h"
#include "model/sheets/nested_part.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

/// What a box without width or height is given, so that it can be seen.
constexpr double kFlatBoxSize = 0.1;

bool IsOutlineCurve(const TWyxShape& shape) { return shape.GetKind() == kOutlineKind && As<TWyxCurve>(shape); }

/// Texts and fly scans are known by their boxes alone.
bool IsBoxed(const TWyxShape& shape) {
  const auto* insert = As<TWyxInsert>(shape);
  return insert ? insert->IsFlyScan() : As<TWyxText>(shape) != nullptr;
}

// Five points, the first repeated to close the loop. A box from (0, 0) to (4, 2) gives (0, 0), (0,
// 2), (4, 2), (4, 0), (0, 0).
TVPolyline2D ClockwiseLoop(const TRect2D& box) {
  return {box.MinPoint(), {box.XMin, box.YMax}, box.MaxPoint(), {box.XMax, box.YMin}, box.MinPoint()};
}

TRect2D Widened(TRect2D box) {
  // Only a size of exactly zero is changed: a box from x = 5 to x = 5 then ends at 5.1.
  if (box.Width() == 0) box.XMax += kFlatBoxSize;
  if (box.Height() == 0) box.YMax += kFlatBoxSize;
  return box;
}

/// The contour with the compensation that one of its pieces has.
TVPolyline2D SampleAsCut(const TWyxCurve& contour, const TWyxCurve* piece) {
  if (!piece || piece == &contour) return contour.GetCompensationPathIfExist().GetSamplePoints(kPlacedOutlineTolerance);
  // A piece without compensation means the bare contour, even if the contour has a compensation of
  // its own. Otherwise the piece's values go onto a clone, so the part's contour keeps its own.
  if (piece->GetCompensationWidth() <= 0) return contour.GetSamplePoints(kPlacedOutlineTolerance);
  const auto compensated = CloneOf(contour);
  compensated->SetToolCompensation(piece->GetCompensationWidth(), piece->GetCompensationSmooth(),
                                   piece->GetCompensationStyle());
  return compensated->GetCompensationPathIfExist().GetSamplePoints(kPlacedOutlineTolerance);
}

bool IsCompensated(const TWyxShape* shape) { return shape->CompensationPath() != nullptr; }

}  // namespace

TVHPolygon TWyxNestedPart::PlacedPolygon(const TVHPolygonList& polygons) const {
  if (polygons.empty()) throw Exception(SuNestEntity10);
  TVHPolygon polygon = polygons.front();
  polygon.Transform(GetBlockTransform());
  return polygon;
}

TVHPolygon TWyxNestedPart::GetShape() const {
  const TWyxNestPart* part = RefPart();
  if (!part) throw Exception(SuNestEntity10);
  return PlacedPolygon(part->GetShape());
}

bool TWyxNestedPart::HitInShape(TPoint2D point) const {
  const TWyxNestPart* part = RefPart();
  // The point is taken back into the part's coordinates, which spares placing the polygons for
  // each question. A point on the border is no hit, since the relation must be `Inside`.
  return part && part->GetAccuratePolygonsWithCutup().RelationWithPoint(GetBlockTransformInv().Apply(point)) ==
                     TPointRelation::Inside;
}

TVPolyline2D TWyxNestedPart::GetRealOutlineShape() const {
  const TWyxBlock* block = GetRefBlock();
  const TWyxCurve* contour = block ? block->GetOuterContour() : nullptr;
  if (!contour) return {};
  // The first outline piece speaks for the whole contour; the compensation of further pieces is
  // not looked at.
  const std::vector<TWyxCurve*> pieces = OutlineCurvesOf(GetTechnologyShapes());
  TVPolyline2D outline = SampleAsCut(*contour, pieces.empty() ? nullptr : pieces.front());
  outline.Transform(GetBlockTransform());
  return outline;
}

TVPolyline2DList TWyxNestedPart::GetRealInnerShapes(bool ignore_marking, double tol) const {
  TVPolyline2DList lines;
  // These are the placement's own shapes, so unlike in `GetAllShapes` no transform follows. Flat
  // boxes are not widened here either.
  for (const TWyxShape* shape : GetShapes().Live()) {
    const int port = shape->GetChannelPort();
    if (IsOutlineCurve(*shape) || port == kNoCutPort || (ignore_marking && port == kMarkingPort)) continue;
    if (const auto* curve = As<TWyxCurve>(shape)) {
      lines.push_back(curve->GetSamplePoints(tol));
    } else if (IsBoxed(*shape)) {
      lines.push_back(ClockwiseLoop(shape->GetBoundBox()));
    }
  }
  return lines;
}

TWyxNestedPart::TAllShapes TWyxNestedPart::GetAllShapes(double tol) const {
  TAllShapes all;
  const TWyxBlock* block = GetRefBlock();
  if (!block) return all;
  const TWyxCurve* contour = block->GetOuterContour();
  if (contour) all.LayerLines.push_back(contour->GetSamplePoints(tol));
  for (const TWyxShape* shape : block->GetShapes().Live()) {
    // The outer contour was added above, so it and the other outline curves are passed over. A
    // bending line is kept even when it is of the outline kind.
    if (!shape->IsBendingLine() && (shape == contour || IsOutlineCurve(*shape))) continue;
    if (const auto* curve = As<TWyxCurve>(shape)) {
      (curve->GetIsClosed() ? all.LayerLines : all.InnerLines).push_back(curve->GetSamplePoints(tol));
    } else if (IsBoxed(*shape)) {
      // Boxes count as inner lines although their loops are closed. They are widened before the
      // placement turns them, so the extra size lies along the part's axes.
      all.InnerLines.push_back(ClockwiseLoop(Widened(shape->GetBoundBox())));
    }
  }
  const TMatrix2D placement = GetBlockTransform();
  for (TVPolyline2D& line : all.LayerLines) line.Transform(placement);
  for (TVPolyline2D& line : all.InnerLines) line.Transform(placement);
  return all;
}

double TWyxNestedPart::GetMinOutlineCompensationSize() const {
  const bool has_own_shapes = HasOwnTechnology();
  std::optional<double> smallest;
  for (const auto& shape : GetTechnologyShapes()) {
    // What is erased in the part itself never becomes a shape of the placement.
    if (!IsOutlineCurve(*shape) || shape->GetChannelPort() == kNoCutPort || (shape->IsErased() && !has_own_shapes)) {
      continue;
    }
    const double size = Cast<TWyxCurve>(shape).CalcCompensationSize();
    // The first size stands in for the missing minimum, so sizes 0.3 and 0.2 give 0.2. With no
    // outline piece the result is 0.
    smallest = std::min(smallest.value_or(size), size);
  }
  return smallest.value_or(0);
}

bool TWyxNestedPart::HasCompensation() const {
  return std::ranges::any_of(GetTechnologyShapes().Live(), IsCompensated);
}

bool TWyxNestedPart::OutlineHasCompensation() const {
  return std::ranges::any_of(OutlineCurvesOf(GetTechnologyShapes()), IsCompensated);
}

}  // namespace sheetnest
