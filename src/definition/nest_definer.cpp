/*
 * Gathers loose shapes into groups, each an outer contour with what lies inside it. DoAutoGroup
 * turns live shapes into outlines, merges these into clusters, makes a group of each cluster, then
 * nests the groups by area and folds together those that share a shape. FShapes and FGroups grow
 * with each run, and the groups are built from pointers into FShapes.
 */
#include "definition/nest_definer.h"

#include <algorithm>
#include <ranges>

#include "definition/shape_outlines.h"
#include "platform/algorithms/polygon_merge.h"

namespace sheetnest {

void TNestDefiner::AutoGroup(const TWyxShapes& shapes) {
  DoAutoGroup(shapes.Items());
  KeepFilledGroups();
}

void TNestDefiner::AutoGroup(TWyxShape& shape) {
  DoAutoGroup({Share(shape)});
  KeepFilledGroups();
}

std::vector<TWyxShapeList> TNestDefiner::AutoGroup(const TWyxShapeList& shapes, TInsertDegradeType inserts) {
  FInsertDegradeType = inserts;
  DoAutoGroup(shapes);
  std::vector<TWyxShapeList> lists;
  for (const auto& group : std::views::reverse(FGroups)) {
    if (!group->Members().IsEmpty()) std::ranges::reverse(lists.emplace_back(group->Shapes()));
  }
  return lists;
}

void TNestDefiner::KeepFilledGroups() {
  std::erase_if(FGroups, [](const auto& group) { return group->Members().IsEmpty() || group->Polygons.empty(); });
}

void TNestDefiner::DoAutoGroup(const TWyxShapeList& shapes) {
  std::vector<TViewShape*> outlines;
  TMPolygonList polygons;
  for (const auto& shape : shapes) {
    if (shape->IsErased()) continue;
    for (TVPolyline2D& outline : GetPolygonDList(*shape, FInsertDegradeType)) {
      polygons.push_back(outline);
      // A deque leaves its elements in place as it grows, so these pointers stay good. Outlines
      // and polygons grow in step, which lets an index from a merged cluster pick its shape.
      outlines.push_back(&FShapes.emplace_back(TViewShape{shape, {}, std::move(outline)}));
    }
  }
  TViewGroups groups;
  for (const TMPolygonList::TCluster& cluster : polygons.Merge()) {
    std::vector<TViewShape*> members;
    for (const int index : cluster) members.push_back(outlines[index]);
    groups.push_back(std::make_unique<TViewGroup>(members));
  }
  NestGroups(groups);
  FoldGroups(outlines);
  std::ranges::move(groups, std::back_inserter(FGroups));
  SortByArea(FGroups);
}

int TNestDefiner::CompareByArea(const TViewGroup& a, const TViewGroup& b) {
  // Areas 5 and 3 give -1, 3 and 5 give 1, and equal areas give 0, so the stable sort keeps their
  // order.
  return a.GetArea() > b.GetArea() ? -1 : static_cast<int>(b.GetArea() > a.GetArea());
}

void TNestDefiner::SortByArea(TViewGroups& groups) {
  std::ranges::stable_sort(groups, [](const auto& a, const auto& b) { return CompareByArea(*a, *b) < 0; });
}

void TNestDefiner::NestGroups(TViewGroups& groups) const {
  // A group must enter the tree before the smaller ones that it may contain.
  SortByArea(groups);
  TViewGroup root;
  for (const auto& group : groups) root.AddOneGroup(*group, DefinesParts());
  for (const auto& group : groups) {
    // With something inside a hole, the outlines alone no longer tell where the material is.
    if (group->GetHLayer() > 1) group->Polygons.front().resize(1);
  }
}

void TNestDefiner::FoldGroups(const std::vector<TViewShape*>& outlines) const {
  // The outlines of one shape follow each other; the first of them ties all their groups together.
  TViewShape* first = nullptr;
  for (TViewShape* outline : outlines) {
    if (first && first->FShape == outline->FShape) {
      // With outlines 0 and 1 from one shape and 2 from another, outline 0 takes over the parts of
      // 1, and 2 starts afresh.
      first->FParts.insert(first->FParts.end(), outline->FParts.begin(), outline->FParts.end());
    } else {
      first = outline;
    }
  }
  for (TViewShape* outline : outlines) outline->CombineParts(DefinesParts());
}

}  // namespace sheetnest
