// What an insert answers as a shape. Wherever it can, it maps its block's answer and makes no copies.

#include <algorithm>

#include "platform/kernel/block.h"
#include "platform/kernel/insert.h"

namespace sheetnest {
namespace {

// Used after the contour is transformed, so it measures the error at the insert's own size,
// whatever its scale.
constexpr double kSampleTolerance = 0.01;

// The geometry is taken by value, so its paths can be transformed in place and moved out. The ring
// flag is only ever switched on, which keeps a flag that the target already had.
void AppendPlaced(TGeoGeometry drawn, const TMatrix2D& placement, TGeoGeometry& geometry) {
  for (TLABPolyline& path : drawn.Paths) {
    path.Transform(placement);
    geometry.Paths.push_back(std::move(path));
  }
  geometry.HasRings = geometry.HasRings || drawn.HasRings;
}

/// The shapes that the beam follows, in order; all live shapes when there are none.
std::vector<TWyxShape*> CutSequence(const TWyxShapes& shapes) {
  std::vector<TWyxShape*> sequence = shapes.LiveInCutOrder();
  const auto is_idle = [](const TWyxShape* shape) { return shape->GetChannelPort() == kNoCutPort; };
  // Shapes without a port are dropped only when some other shape has one. With ports {none, 1}
  // only the second shape remains; with {none, none} both do. An empty list stays empty, and the
  // callers then answer with the insert's position.
  if (!std::ranges::all_of(sequence, is_idle)) std::erase_if(sequence, is_idle);
  return sequence;
}

}  // namespace

// Gives a shape list together with the matrix that brings it to the insert's place. The copies
// stand there already and get a default matrix, so callers can apply the placement in both cases.
TWyxInsert::TContent TWyxInsert::GetContent() const {
  const TWyxBlock* block = GetRefBlock();
  // Kerfs and leads do not scale with the drawing, so only an unscaled block can stand in for the copies.
  if (!block || !IsOriginalSize() || HasOwnTechnology()) return {GetShapes(), {}};
  block->CheckExpansion();
  static_cast<void>(block->GetBound());
  return {block->GetShapes(), GetBlockTransform()};
}

// The block's placement comes first and `matrix` after it. Handing the combined matrix down lets
// the block measure its geometry in the final position, instead of having a finished box turned,
// which would widen it.
TRect2D TWyxInsert::BoundBoxUnder(const TMatrix2D& matrix) const {
  if (HasOwnTechnology()) return TWyxBlock::BoundBoxUnder(FCopies->Shapes, matrix);
  const TWyxBlock* block = GetRefBlock();
  return block ? block->BoundBoxUnder(GetBlockTransform().Multiply(matrix)) : TRect2D{};
}

TRect2D TWyxInsert::CalcBoundBox() const {
  const TRect2D box = BoundBoxUnder({});
  // A block that yields no valid box still gives the insert a place, the point where it stands.
  // Without a block the invalid box is returned as it is.
  return box.IsValid() || !GetRefBlock() ? box : TRect2D::AtPoint(FPosition);
}

TPoint2D TWyxInsert::GetStartPoint() const {
  const auto [shapes, placement] = GetContent();
  const auto sequence = CutSequence(shapes);
  return sequence.empty() ? FPosition : placement.Apply(sequence.front()->GetStartPoint());
}

TPoint2D TWyxInsert::GetPathStart() const {
  const auto [shapes, placement] = GetContent();
  const auto sequence = CutSequence(shapes);
  return sequence.empty() ? FPosition : placement.Apply(sequence.front()->GetPathStart());
}

TPoint2D TWyxInsert::GetPathEnd() const {
  const auto [shapes, placement] = GetContent();
  const auto sequence = CutSequence(shapes);
  return sequence.empty() ? FPosition : placement.Apply(sequence.back()->GetPathEnd());
}

bool TWyxInsert::GetIsClosed() const {
  const TWyxBlock* block = GetRefBlock();
  // The contour itself need not be closed: having one is enough, and GetOutline deals with an open
  // one.
  return block && block->GetOuterContour();
}

// Erased shapes do not count, and an insert without live shapes is trivial. The placement can be
// ignored, because the block's own shapes are used only at original size, where `tol` means the
// same.
bool TWyxInsert::IsTrivial(double tol) const {
  return std::ranges::all_of(GetContent().Shapes,
                             [tol](const auto& shape) { return shape->IsErased() || shape->IsTrivial(tol); });
}

TGeLoop TWyxInsert::GetOutline() const {
  const TWyxBlock* block = GetRefBlock();
  const TWyxCurve* contour = block ? block->GetOuterContour() : nullptr;
  if (!contour) return TWyxShape::GetOutline();

  // Comparing the addresses of the two lists tells whether the insert currently works with copies.
  if (contour == block->GetBound() && &GetContent().Shapes != &block->GetShapes()) {
    // The bound's copy may have a kerf of its own.
    const std::vector<TWyxShape*> originals = block->GetShapes().Live();
    // The copies are matched by position among the block's live shapes: if the contour is the
    // third of them, its copy is at index 2. Both lists must therefore keep the same order.
    const auto source = std::ranges::find(originals, contour);
    // The bound of a saved group is one of its paths, of which there are no copies.
    const TWyxShape* copy = source == originals.end() ? nullptr : CopiesBySource().at(source - originals.begin()).Get();
    // An erased or opened copy cannot give the outline, so the block's contour is then placed
    // instead.
    if (copy && copy->IsLive() && copy->GetIsClosed()) return copy->GetOutline();
  }
  TGeLoop outline = contour->GetIsClosed() ? contour->GetOutline() : contour->GetPath();
  outline.Transform(GetBlockTransform());
  return outline;
}

TVHPolygon TWyxInsert::GetShape() const {
  TVHPolygon polygon;
  const TWyxBlock* block = GetRefBlock();
  const TWyxCurve* contour = block ? block->GetOuterContour() : nullptr;
  if (contour) {
    TLABPolyline path = contour->GetPath();
    path.Transform(GetBlockTransform());
    polygon.push_back(path.Sample(kSampleTolerance));
  }
  const auto [shapes, placement] = GetContent();
  for (const TWyxShape* shape : shapes.LiveInCutOrder()) {
    // The contour has been added above, so shapes of the outline kind are skipped lest the outline
    // appear twice. Without a contour they are kept.
    if (contour && shape->GetKind() == kOutlineKind) continue;
    TVHPolygon polylines = shape->GetShape();
    polylines.Transform(placement);
    std::ranges::move(polylines, std::back_inserter(polygon));
  }
  return polygon;
}

void TWyxInsert::Draw(TGeoGeometry& geometry, bool is_path) const {
  const auto [shapes, placement] = GetContent();
  // The shapes are drawn into a geometry of their own, because the placement must not move paths
  // that the caller had collected before.
  TGeoGeometry drawn;
  for (const TWyxShape* shape : shapes.LiveInCutOrder()) {
    if (!is_path || shape->GetChannelPort() != kNoCutPort) shape->Draw(drawn, is_path);
  }
  AppendPlaced(std::move(drawn), placement, geometry);
}

void TWyxInsert::DrawFillPath(TGeoGeometry& geometry) const {
  const TWyxBlock* block = GetRefBlock();
  const TWyxCurve* contour = block ? block->GetOuterContour() : nullptr;
  if (contour) AppendPlaced({.Paths = {contour->GetPath()}}, GetBlockTransform(), geometry);

  const auto [shapes, placement] = GetContent();
  TGeoGeometry holes;
  for (const TWyxShape* shape : shapes.LiveInCutOrder()) {
    if (contour && shape->GetKind() == kOutlineKind) continue;
    // A shape that is not cut separates no material, and a bevel pass only accompanies another
    // cut, so neither adds an edge to the fill.
    const bool bounds_material = !IsUncutPort(shape->GetChannelPort()) && shape->GetIsBeveLingShape() != kBevelPass;
    if (bounds_material && shape->CanDrawFill()) shape->DrawFillPath(holes);
  }
  AppendPlaced(std::move(holes), placement, geometry);
}

TNearestCurve TWyxInsert::GetNearestCurve(TPoint2D point) {
  TNearestCurve nearest;
  // The search runs over GetShapes, which is in the insert's coordinates, so neither the point nor
  // the curve found needs a transform. At equal distances the earlier shape wins.
  for (TWyxShape* shape : GetShapes().Live()) {
    if (shape->GetIsBeveLingShape() != kNoBevel) continue;
    const TNearestCurve candidate = shape->GetNearestCurve(point);
    if (candidate.Curve && candidate.Distance < nearest.Distance) nearest = candidate;
  }
  return nearest;
}

void TWyxInsert::ReverseDir() {
  // The order stays, because holes are cut before their outline in either direction.
  for (TWyxShape* shape : GetShapes().Live()) shape->ReverseDir();
}

void TWyxInsert::ExportPathTo(TWyxShapes& paths) {
  if (IsErased()) return;
  if (IsFlyScan()) {
    // A fly scan insert goes out as one item, while any other passes the request on to its shapes,
    // so nested inserts decide for themselves.
    paths.Hold(Share(*this));
  } else {
    GetShapes().ExportPathTo(paths);
  }
}

void TWyxInsert::ExplodeTo(TWyxShapes& shapes) const {
  // The shapes already stand in their final place, so the clones need no transform.
  for (const TWyxShape* shape : GetShapes().Live()) shapes.Add(CloneOf(*shape));
}

std::vector<TWyxShape*> TWyxInsert::GetLeaves() const {
  std::vector<TWyxShape*> leaves;
  for (TWyxShape* shape : GetShapes().Live()) {
    // Ordinary nested inserts are replaced by their own leaves at any depth, and a fly scan insert
    // counts as one leaf. A line beside an ordinary insert of two circles gives three leaves.
    if (const auto* nested = As<TWyxInsert>(shape); nested && !nested->IsFlyScan()) {
      std::ranges::copy(nested->GetLeaves(), std::back_inserter(leaves));
    } else {
      leaves.push_back(shape);
    }
  }
  return leaves;
}

}  // namespace sheetnest
