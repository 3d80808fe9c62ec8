#include "definition/view_group.h"

#include <algorithm>
#include <ranges>
#include <unordered_set>

#include "platform/algorithms/closed_loops.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/simplify.h"

namespace sheetnest {
namespace {

constexpr double kBoundarySimplifying = 1e-5;
/// The outer boundary and the one face inside it.
constexpr int kLoopsOfPlainContour = 2;

bool IsClosedThroughout(const TWyxShape& shape) {
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert) return shape.GetIsClosed();
  return std::ranges::all_of(insert->GetShapes(), [](const auto& inner) { return IsClosedThroughout(*inner); });
}

}  // namespace

void TViewShape::CombineParts(bool is_part) {
  TCollection<TViewGroup*> groups;
  TViewGroup* target = nullptr;
  for (TViewGroup* group : FParts) {
    while (group->FAbsorbedBy) group = group->FAbsorbedBy;
    groups.Add(group);
    if (group->FLayer == 0 && (!target || group->FArea > target->FArea)) target = group;
  }
  if (!target) return;
  for (TViewGroup* group : groups) {
    if (group != target) target->Absorb(*group, is_part);
  }
}

TViewGroup::TViewGroup(const std::vector<TViewShape*>& shapes) {
  for (TViewShape* shape : shapes) AddOneShape(*shape);
  if (shapes.empty()) return;
  TVPolyline2D boundary = TraceBoundary();
  TVPolylineOptimizer::Simplify(boundary, kBoundarySimplifying);
  if (boundary.size() < 3) FIllegalType = TIllegalType::NoPart;
  FArea = boundary.AreaAbs();
  Polygons.emplace_back().push_back(std::move(boundary));
}

TVPolyline2D TViewGroup::TraceBoundary() {
  TTopoNodes nodes;
  for (const TViewShape* member : FMembers) nodes.LinkPoints(member->FOutline);
  if (nodes.IsEmpty()) return (*FMembers.begin())->FOutline;
  const TClosedLoops loops(nodes);
  if (loops.LoopCount() > kLoopsOfPlainContour) {
    FIllegalType = TPolygonBasicAlgo::IsSimple(loops.Outline()) ? TIllegalType::NoPart : TIllegalType::NoPlate;
  } else if (loops.HasInnerLoop()) {
    FIllegalType = TIllegalType::NoPart;
  }
  return loops.Outline();
}

TWyxShapeList TViewGroup::Shapes() const {
  const std::vector<TViewShape*> members = FMembers.ToArray();
  std::unordered_set<const TWyxShape*> seen;
  TWyxShapeList shapes;
  for (const TViewShape* member : std::views::reverse(members)) {
    if (seen.insert(member->FShape.get()).second) shapes.push_back(member->FShape);
  }
  std::ranges::reverse(shapes);
  return shapes;
}

bool TViewGroup::IsLegal(bool is_part) const {
  if (is_part) return FIllegalType != TIllegalType::NoPart;
  return FIllegalType != TIllegalType::NoPlate && FHLayer <= 1 &&
         std::ranges::all_of(Shapes(), [](const auto& shape) { return IsClosedThroughout(*shape); });
}

void TViewGroup::AddOneShape(TViewShape& shape) {
  if (!FMembers.Add(&shape)) return;
  shape.FParts.push_back(this);
  FBoundBox.Extend(shape.FShape->GetBoundBox());
}

void TViewGroup::TakeMembersOf(const TViewGroup& group) {
  for (TViewShape* member : group.FMembers) AddOneShape(*member);
}

void TViewGroup::AddOneGroup(TViewGroup& group, bool is_part) {
  ++group.FLayer;
  if (FLayer == 0) TakeMembersOf(group);
  if (TViewGroup* child = ChildAround(group)) {
    child->AddOneGroup(group, is_part);
  } else {
    // Not the box of its shapes, which for a piece of an insert is that of the whole insert.
    FChildren.Insert(&group, group.Boundary().GetBound());
    if (FLayer == 0) AddOpening(group, is_part);
  }
  if (FLayer == 0) FHLayer = std::max(FHLayer, group.FLayer);
}

TViewGroup* TViewGroup::ChildAround(const TViewGroup& group) const {
  if (group.Boundary().empty()) return nullptr;
  const TPoint2D probe = group.Boundary().front();
  for (TViewGroup* child : FChildren.Search(TRect2D::AtPoint(probe))) {
    if (child->Boundary().RelationWithPoint(probe) == TPointRelation::Inside) return child;
  }
  return nullptr;
}

void TViewGroup::AddOpening(const TViewGroup& group, bool is_part) {
  FOpenings.push_back(group.Boundary());
  const bool is_hole = is_part ? group.FIllegalType == TIllegalType::Legal : group.FIllegalType != TIllegalType::NoPart;
  if (is_hole && FIllegalType == TIllegalType::Legal) Polygons.front().push_back(group.Boundary());
}

void TViewGroup::Absorb(TViewGroup& group, bool is_part) {
  TakeMembersOf(group);
  group.FMembers.Clear();
  group.FAbsorbedBy = this;
  if (group.FLayer != 0) return;
  for (TVHPolygon& polygon : std::exchange(group.Polygons, {})) Polygons.push_back(std::move(polygon));
  if (is_part && group.FIllegalType == TIllegalType::NoPart) FIllegalType = TIllegalType::NoPart;
}

}  // namespace sheetnest
