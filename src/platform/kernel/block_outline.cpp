// The outer contour of a block: its bound or its outline B.

#include <algorithm>
#include <cmath>

#include "containers/rtree.h"
#include "platform/algorithms/indexed_loop.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/block.h"

namespace sheetnest {
namespace {

// A shape that reaches no further than this beyond a contour only touches it.
constexpr double kBoundTouchTolerance = 0.01;
// An outline B bridges gaps, so its pieces may lie this far beside it.
constexpr double kPieceReach = 1;

TWyxCurve* LargestClosedCurve(const std::vector<TWyxShape*>& shapes) {
  TWyxCurve* largest = nullptr;
  double largest_area = 0;
  for (TWyxShape* shape : shapes) {
    auto* curve = As<TWyxCurve>(shape);
    if (!curve || !curve->GetIsClosed()) continue;
    if (const double area = std::abs(curve->GetPath().Area()); area > largest_area) {
      largest = curve;
      largest_area = area;
    }
  }
  return largest;
}

/// The live shapes that bound material; all live shapes for a block of which nothing is cut, such as a plate.
std::vector<TWyxShape*> BoundingShapes(const TWyxShapes& shapes, bool ignore_no_cut_port) {
  std::vector<TWyxShape*> cut = shapes.Live();
  std::erase_if(cut, [ignore_no_cut_port](const TWyxShape* shape) {
    const int port = shape->GetChannelPort();
    return port == kMarkingPort || (ignore_no_cut_port && port == kNoCutPort) ||
           shape->GetIsBeveLingShape() == kBevelPass;
  });
  return cut.empty() ? shapes.Live() : cut;
}

bool HoldsAll(const TWyxCurve& contour, const std::vector<TWyxShape*>& shapes) {
  const TIndexedLoop loop(contour.GetPath());
  return std::ranges::all_of(shapes, [&](const TWyxShape* shape) {
    if (shape == &contour) return true;
    return contour.GetBoundBox().Contains(shape->GetBoundBox(), kBoundTouchTolerance) &&
           loop.RelationWithPoint(shape->GetStartPoint(), kBoundTouchTolerance) != TPointRelation::Outside;
  });
}

void SetIsOutline(TWyxCurve& curve, bool is_outline) {
  curve.SetKind(is_outline ? kOutlineKind : 0);
  curve.SetIsFill(is_outline);
}

/// Whether a piece of the outline runs the outline's way; also true for a curve that lies nowhere near it.
bool RunsAlong(const TWyxCurve& piece, const TLABPolyline& outline, const TRTree<int>& segments) {
  if (piece.GetPath().empty()) return true;
  const TLABSegline& probe = *std::ranges::max_element(piece.GetPath(), {}, &TLABSegline::CurveLength);
  const TPoint2D middle = probe.EvalPoint(0.5);
  bool along = true;
  double nearest = kPieceReach;
  for (const int index : segments.Search(TRect2D::AtPoint(middle), kPieceReach)) {
    const TClosestPoint closest = outline[index].GetClosedPointTo(middle);
    if (closest.Distance >= nearest) continue;
    nearest = closest.Distance;
    along = outline[index].Tangent(closest.Param).DotMul(probe.Tangent(0.5)) >= 0;
  }
  return along;
}

void MarkPieces(const TLABPolyline& outline, const std::vector<TWyxCurve*>& pieces) {
  TRTree<int> segments;
  for (int i = 0; i < std::ssize(outline); ++i) segments.Insert(i, outline[i].GetBound());
  const bool clockwise = outline.IsClockwise();
  for (TWyxCurve* piece : pieces) {
    SetIsOutline(*piece, true);
    // The sense tells on which side the material lies, so a piece drawn against the outline gets the opposite one.
    if (!piece->GetIsClosed()) piece->SetContourSense(clockwise == RunsAlong(*piece, outline, segments));
  }
}

}  // namespace

TWyxCurve* TWyxBlock::GetBound() const {
  if (!FDerived.HasBound) {
    CalcBounds(true);
    MarkBound();
    FDerived.HasBound = true;
  }
  return FBound.get();
}

void TWyxBlock::CalcBounds(bool ignore_no_cut_port) const {
  FBound.reset();
  if (FOutlineB) return;
  const std::vector<TWyxShape*> shapes = BoundingShapes(GetShapes(), ignore_no_cut_port);
  TWyxCurve* largest = LargestClosedCurve(shapes);
  if (largest && HoldsAll(*largest, shapes)) {
    FBound = Share(largest);
    MarkBound();
  }
}

void TWyxBlock::MarkBound() const {
  // A curve that is only held belongs to somebody else.
  if (!FBound || FBound->GetHomeList() != &GetShapes()) return;
  const TScopedValue marking(FMarking, true);
  TWyxCurve* former = std::exchange(FMarkedBound, FBound.get()).Get();
  if (former && former != FBound.get() && former->GetHomeList() == &GetShapes()) SetIsOutline(*former, false);
  SetIsOutline(*FBound, true);
}

void TWyxBlock::SetOutLineB(std::shared_ptr<TWyxCurve> outline, const std::vector<TWyxCurve*>& curves) {
  if (!outline && !FOutlineB) return;
  const auto update = UpdateScope(this);
  FOutlineHome.Shapes.Clear();
  // A curve of a portion must go on reporting to that portion.
  if (outline && outline->GetHomeList() && outline->GetHomeList()->GetOwner()) outline = CloneOf(*outline);
  FOutlineB = std::move(outline);
  if (!FOutlineB) return;
  FOutlineHome.Shapes.Add(FOutlineB);
  if (curves.empty()) return;
  TWyxCurve* former_bound = std::exchange(FMarkedBound, nullptr).Get();
  if (former_bound && former_bound->GetHomeList() == &GetShapes()) SetIsOutline(*former_bound, false);
  MarkPieces(FOutlineB->GetPath(), curves);
}

TWyxCurve* TWyxBlock::GetOuterContour() const {
  TWyxCurve* bound = GetBound();
  return bound ? bound : GetOutlineB();
}

TWyxCurve* FindMaxAreaCurve(const TWyxShapes& shapes, bool ignore_no_cut_port) {
  std::vector<TWyxShape*> candidates = shapes.Live();
  if (ignore_no_cut_port) {
    std::erase_if(candidates, [](const TWyxShape* shape) { return shape->GetChannelPort() == kNoCutPort; });
  }
  return LargestClosedCurve(candidates);
}

}  // namespace sheetnest
