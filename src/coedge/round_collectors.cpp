// The collectors of circles and of arcs.

#include "coedge/arc_overlap.h"
#include "coedge/collectors.h"
#include "model/messages.h"
#include "platform/base/merge_sort.h"

namespace sheetnest {
namespace {

/// Radians; arcs that overlap by no more only meet.
constexpr double kLeastSharedAngle = 0.001;

// Zero means the same circle within tolerance. CircleFilter sorts by this order and FindNearEdges
// walks by it, so both must keep using the same comparison.
int CompareCircle(const TCircle2D& a, const TCircle2D& b) {
  if (const int order = CompareValue(a.Center.X, b.Center.X, kCoedgeTolerance)) return order;
  if (const int order = CompareValue(a.Center.Y, b.Center.Y, kCoedgeTolerance)) return order;
  return CompareValue(a.Radius, b.Radius, kCoedgeTolerance);
}

/// Two whole circles are left to the circle collector.
std::vector<TCoedgeArcResult> CheckCoedge(const TArc2D& a, const TArc2D& b, double min_length) {
  if (a.IsClosed() && b.IsClosed()) return {};
  if (!a.Center.Equals(b.Center, kCoedgeTolerance) || !FloatEquals(a.Radius, b.Radius, kCoedgeTolerance)) return {};
  std::vector<TCoedgeArcResult> overlaps;
  // Two arcs can share more than one stretch: one from 0 to 300 degrees and one from 180 round to
  // 120 meet in 180 to 300 and again in 0 to 120.
  for (const TAngleRange& range : SharedAngles(a, b)) {
    // Both limits count, since the length grows with the radius: a sweep of 0.5 is 5 long at
    // radius 10 and 10 long at radius 20, so a least length of 6 drops the first and keeps the
    // second.
    if (range.Sweep > kLeastSharedAngle && range.On(a).CurveLength() >= min_length) {
      overlaps.push_back({range.On(a), range.On(b)});
    }
  }
  return overlaps;
}

}  // namespace

void TCircularCoedgeCollector::PreProcess() {
  FStaticCurves = CircleFilter(true);
  FSelectedCurves = CircleFilter(false);
}

auto TCircularCoedgeCollector::CircleFilter(bool is_static) const -> std::vector<TCircle> {
  std::vector<TCircle> circles;
  for (const auto& part : is_static ? FCollectorPool.GetStaticShapesPool() : FCollectorPool.GetSelectedShapesPool()) {
    const auto* insert = As<TWyxInsert>(part);
    // Strict here, whereas ArcFilter passes over shapes that are no insert.
    if (!insert) throw EGraphics(SCoEdgeBasic2);
    for (TWyxCircle* circle : insert->GetShapes().Live<TWyxCircle>()) {
      if (circle->GetChannelPort() == kNoCutPort) continue;
      // Matching circles have the same centre, so a placed one centred outside the selected box is
      // dropped before the sort.
      if (is_static && !FCollectorPool.GetSelectedBox().Contains(circle->GetCenterPoint(), kCoincidence)) continue;
      auto& cut = Cast<TWyxCircle>(circle->GetCompensationPathIfExist());
      circles.push_back({cut.ToCircle2D(), {&cut, part.get()}});
    }
  }
  MergeSort(circles, [](const TCircle& a, const TCircle& b) { return CompareCircle(a.Circle, b.Circle) < 0; });
  return circles;
}

// Walks both sorted lists once, moving on in whichever is behind. With placed circles at X 1 and 5
// and a selected one at 5, the first step skips 1 and the second reports the match. A match moves
// both on, so a circle enters at most one result.
void TCircularCoedgeCollector::FindNearEdges(TCoedgeResults& results) {
  auto selected = FSelectedCurves.begin();
  auto placed = FStaticCurves.begin();
  while (selected != FSelectedCurves.end() && placed != FStaticCurves.end()) {
    const int order = CompareCircle(placed->Circle, selected->Circle);
    if (order == 0) {
      const TCircle2D circle{placed->Circle.Center, placed->Circle.Radius};
      results.push_back(ResultOf(selected->Source, placed->Source, TCoedgeCircleResult{circle}));
    }
    if (order <= 0) ++placed;
    if (order >= 0) ++selected;
  }
}

void TArcCoedgeCollector::PreProcess() {
  FSelectedCurves = ArcFilter(FCollectorPool.GetSelectedShapesPool());
  FStaticCurves = ArcFilter(FCollectorPool.GetStaticShapesPool());
  for (int i = 0; i < std::ssize(FStaticCurves); ++i) {
    const TArc2D& arc = FStaticCurves[i].Arc;
    if (arc.GetBound().IntersectWith(FCollectorPool.GetSelectedBox(), kCoedgeTolerance)) {
      // The tree holds centres, not bounds, because arcs can only overlap around a common centre.
      // The key is the index into FStaticCurves, so that list must not be reordered afterwards.
      FStaticArcRTree.Insert(i, TRect2D::AtPoint(arc.Center).InflatedRect(kCoedgeTolerance));
    }
  }
}

auto TArcCoedgeCollector::ArcFilter(const TWyxShapeList& parts) -> std::vector<TArc> {
  std::vector<TArc> arcs;
  for (const auto& part : parts) {
    const auto* insert = As<TWyxInsert>(part);
    if (!insert) continue;
    for (TWyxCurve* curve : insert->GetShapes().Live<TWyxCurve>()) {
      if (curve->GetChannelPort() == kNoCutPort) continue;
      TWyxCurve& cut = curve->GetCompensationPathIfExist();
      // The source is the compensated curve only when that is a TWyxArc; otherwise the result
      // refers to the original, though the geometry comes from the compensated path.
      const TSource source{As<TWyxArc>(cut) ? &cut : curve, part.get()};
      if (const auto* circle = As<TWyxCircle>(cut)) {
        const TPoint2D start = circle->GetPathStart();
        // A circle becomes a closed arc, so that it can be matched with partial arcs.
        arcs.push_back({TArc2D::CreateCenter(circle->GetCenterPoint(), start, start, true), source});
        continue;
      }
      for (const TLABSegline& segment : cut.GetPath()) {
        if (segment.IsArc()) arcs.push_back({segment.Arc(), source});
      }
    }
  }
  return arcs;
}

void TArcCoedgeCollector::FindNearEdges(TCoedgeResults& results) {
  for (const TArc& selected : FSelectedCurves) {
    // The inflated squares only preselect by centre; CheckCoedge still compares centre, radius and
    // sweep.
    for (const int index : FStaticArcRTree.Search(TRect2D::AtPoint(selected.Arc.Center))) {
      const TArc& placed = FStaticCurves[index];
      for (const auto& overlap : CheckCoedge(selected.Arc, placed.Arc, FCollectorPool.GetMinCoedgeLength())) {
        results.push_back(ResultOf(selected.Source, placed.Source, overlap));
      }
    }
  }
}

}  // namespace sheetnest
