/*
 * Finds the smallest contour around each figure and orders the resulting forest. `SmallestAround`
 * narrows the contours by a tree of boxes, sorts those left by area and takes the first that
 * passes the point test of `LiesIn`. Paths, areas and indexed loops are made on first use and kept
 * in `FTraces` for later figures. `OutermostFirst` works on the parent list alone.
 */
#include "platform/kernel/enclosure.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "containers/rtree.h"
#include "platform/algorithms/indexed_loop.h"
#include "platform/kernel/curve.h"

namespace sheetnest {
namespace {

// A figure that reaches no further than this beyond a contour only touches it.
constexpr double kTouchTolerance = 0.001;
// A prime, so that the probes miss the corners and the middles of the sides, where regular figures touch.
constexpr int kProbeCount = 7;

class TEnclosureFinder {
 public:
  // Keeps a reference to `figures`, which must outlive the finder. `FTraces` has its full size
  // from the start, so references into it stay valid.
  explicit TEnclosureFinder(const std::vector<TFigure>& figures) : FFigures(figures), FTraces(figures.size()) {
    std::vector<int> contours;
    std::vector<TRect2D> boxes;
    for (int i = 0; i < std::ssize(figures); ++i) {
      if (!figures[i].IsContour) continue;
      contours.push_back(i);
      boxes.push_back(figures[i].Box);
    }
    if (!contours.empty()) FContours.Initialize(contours, boxes);
  }

  int SmallestAround(int inner) {
    const TFigure& figure = FFigures[inner];
    if (!figure.Box.IsValid()) return -1;
    std::vector<std::pair<double, int>> candidates;
    // A box that contains the figure's box also contains its corner, so searching at one point
    // finds every candidate.
    for (const int outer : FContours.Search(TRect2D::AtPoint(figure.Box.MinPoint()), kTouchTolerance)) {
      if (outer == inner || !FFigures[outer].Box.Contains(figure.Box, kTouchTolerance)) continue;
      const double area = TraceOf(outer).Area;
      // A contour needs a strictly larger one around it, so parents can form no cycle. The area of
      // an open figure says nothing and is not compared.
      if (!figure.IsContour || area > TraceOf(inner).Area) candidates.emplace_back(area, outer);
    }
    // Ascending by area, and by index where areas are equal; the first hit is therefore the
    // smallest.
    std::ranges::sort(candidates);
    for (const auto& [area, outer] : candidates) {
      if (LiesIn(TraceOf(inner).Path, LoopOf(outer))) return outer;
    }
    return -1;
  }

 private:
  struct TTrace {
    TLABPolyline Path;
    double Area = 0;
    std::optional<TIndexedLoop> Loop;
  };

  TTrace& TraceOf(int index) {
    if (!FTraces[index]) {
      TLABPolyline path = FFigures[index].GetPath();
      const double area = std::abs(path.Area());
      FTraces[index] = TTrace{std::move(path), area};
    }
    return *FTraces[index];
  }

  const TIndexedLoop& LoopOf(int index) {
    TTrace& trace = TraceOf(index);
    return trace.Loop ? *trace.Loop : trace.Loop.emplace(trace.Path);
  }

  static bool LiesIn(const TLABPolyline& path, const TIndexedLoop& loop) {
    if (path.empty()) return false;
    bool inside = false;
    for (int probe = 0; probe <= kProbeCount; ++probe) {
      const TPoint2D point = path.EvalPoint(path.EndParam() * probe / kProbeCount);
      const TPointRelation relation = loop.RelationWithPoint(point, kTouchTolerance);
      if (relation == TPointRelation::Outside) return false;
      inside = inside || relation == TPointRelation::Inside;
    }
    // A path that runs wholly along the border touches the loop but does not lie in it.
    return inside;
  }

  const std::vector<TFigure>& FFigures;
  std::vector<std::optional<TTrace>> FTraces;
  TRTree<int> FContours;
};

TLABPolyline PathOf(const TWyxShape& shape) {
  if (const auto* curve = As<TWyxCurve>(shape)) return curve->GetPath();
  if (shape.GetIsClosed()) return shape.GetOutline();
  // The box of a turned text or a group of strokes may reach where they do not.
  const TPoint2D start = shape.GetStartPoint();
  // A path without length, so the start point alone decides.
  return {TLine2D{start, start}};
}

}  // namespace

TFigure TFigure::Of(const TWyxShape& shape) {
  // The path is fetched later through a reference, so the shape must outlive its figure.
  return {shape.GetBoundBox(), shape.GetIsClosed(), [&shape] { return PathOf(shape); }};
}

TFigure TFigure::Of(const TGsNode& node) {
  if (const TWyxShape* shape = node.GetRefShape()) return Of(*shape);
  return {node.GetBoundbox(), node.GetIsClosed(), [&node] { return node.GetOutline(); }};
}

std::vector<int> FindEnclosures(const std::vector<TFigure>& figures) {
  TEnclosureFinder finder(figures);
  std::vector<int> parents(figures.size());
  for (int i = 0; i < std::ssize(figures); ++i) parents[i] = finder.SmallestAround(i);
  return parents;
}

std::vector<int> OutermostFirst(const std::vector<int>& parents) {
  std::vector<int> order;
  std::vector<std::vector<int>> children(parents.size());
  for (int i = 0; i < std::ssize(parents); ++i) (parents[i] < 0 ? order : children[parents[i]]).push_back(i);
  // The list grows while it is read, hence an index and no iterator. Parents {1, -1, 1, 0} start
  // it with 1, then add 0 and 2, then 3.
  for (std::size_t next = 0; next < order.size(); ++next) {
    std::ranges::copy(children[order[next]], std::back_inserter(order));
  }
  return order;
}

}  // namespace sheetnest
