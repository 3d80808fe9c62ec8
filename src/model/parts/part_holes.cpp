/*
 * Picks the loops of a part that count as holes, by one of two rules. An ordinary part has its
 * shapes judged one by one in IsHole. A multi-layer part first collects the loops of whatever may
 * bound a hole or stand in one, then keeps the large closed curves that overlap no other loop.
 * Nothing is stored between calls, and the holes come out in the order of the part's shapes.
 */
#include "model/parts/part_holes.h"

#include <algorithm>

#include "containers/rtree.h"
#include "model/parts/shape_loops.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

struct TLayerLoop : TShapeLoop {
  // False for a loop that merely stands in the way: it is never reported, but a candidate that
  // overlaps it is dropped.
  bool IsCandidate = false;
};

bool MayBoundAHole(const TWyxNestPart& part, const TWyxShape& shape) {
  return shape.IsLive() && &shape != part.GetBound() && shape.GetKind() != kOutlineKind &&
         shape.GetChannelPort() != kNoCutPort && shape.GetIsBeveLingShape() != kBevelPass;
}

void AddPolylineForCheckInnerHole(const TWyxShape& shape, bool exclude_cutup, std::vector<TLayerLoop>& loops) {
  std::optional<TVPolyline2D> loop;
  bool is_candidate = false;
  if (const auto* curve = As<TWyxCurve>(shape)) {
    loop = GetPolylineOfCurve(*curve);
    is_candidate = curve->GetChannelPort() != kMarkingPort && curve->GetIsClosed() && !curve->IsFill() &&
                   (!exclude_cutup || curve->GetCutUpLines().empty());
  } else if (As<TWyxText>(shape)) {
    if (shape.GetBoundBox().IsValid()) loop = TVPolyline2D::FromRect(shape.GetBoundBox());
  } else {
    loop = GetPolylineOfShape(shape, exclude_cutup);
  }
  if (loop) loops.push_back({{Share(shape), std::move(*loop)}, is_candidate});
}

bool IsOverlap(const TVPolyline2D& a, const TVPolyline2D& b) {
  // Where the loops do not cross, one point of each settles whether one contains the other. A
  // point on the border counts as overlap. Neither loop may be empty.
  return a.RelationWithPoint(b.front()) != TPointRelation::Outside ||
         b.RelationWithPoint(a.front()) != TPointRelation::Outside || a.IsCrossWith(b);
}

bool IsLargeEnough(const TVPolyline2D& loop, double outline_area) {
  constexpr double kLeastArea = 1000;
  constexpr double kLeastShare = 0.01;
  constexpr double kAreaTolerance = 0.1;
  // For an outline of 50000 the share is 500, so the floor of 1000 decides; for 400000 the limit
  // is 4000.
  return CompareValue(loop.AreaAbs(), std::max(kLeastArea, kLeastShare * outline_area), kAreaTolerance) >= 0;
}

}  // namespace

std::vector<TShapeLoop> FindHoles(const TWyxNestPart& part, double outline_area, bool exclude_cutup) {
  if (part.GetPartCategory() == pcBevelPart && part.GetOriPartCategory() == pcForcePart) return {};
  if (part.GetPartType() == kMultiLayerPart) {
    if (part.GetPartCategory() == pcForcePart) return {};
    return GetInnerHoleShapesOfMultiLayerPart(part, outline_area, exclude_cutup);
  }
  std::vector<TShapeLoop> holes;
  for (const auto& shape : part.GetShapes()) {
    // This rule tests neither size nor overlap, so one reported loop may lie within another.
    if (auto loop = IsHole(part, *shape, exclude_cutup)) holes.push_back({shape, std::move(*loop)});
  }
  return holes;
}

std::optional<TVPolyline2D> IsHole(const TWyxNestPart& part, const TWyxShape& shape, bool exclude_cutup) {
  if (!MayBoundAHole(part, shape) || shape.GetChannelPort() == kMarkingPort) return std::nullopt;
  const auto* curve = As<TWyxCurve>(shape);
  if ((curve && curve->IsFill()) || As<TWyxInsert>(shape)) return std::nullopt;
  return GetPolylineOfShape(shape, exclude_cutup);
}

std::vector<TShapeLoop> GetInnerHoleShapesOfMultiLayerPart(const TWyxNestPart& part, double outline_area,
                                                           bool exclude_cutup) {
  std::vector<TLayerLoop> loops;
  for (const auto& shape : part.GetShapes()) {
    if (MayBoundAHole(part, *shape)) AddPolylineForCheckInnerHole(*shape, exclude_cutup, loops);
  }
  TRTree<const TLayerLoop*> index;
  // The index holds pointers into `loops`, so it is filled once that vector has stopped growing.
  for (const TLayerLoop& entry : loops) index.Insert(&entry, entry.Loop.GetBound());

  std::vector<TShapeLoop> holes;
  for (const TLayerLoop& entry : loops) {
    if (!entry.IsCandidate || !IsLargeEnough(entry.Loop, outline_area)) continue;
    const auto overlaps = [&](const TLayerLoop* other) {
      return other != &entry && IsOverlap(entry.Loop, other->Loop);
    };
    // The entry is copied, not moved, because later candidates are still compared with its loop.
    if (std::ranges::none_of(index.Search(entry.Loop.GetBound()), overlaps)) holes.push_back(entry);
  }
  return holes;
}

}  // namespace sheetnest
