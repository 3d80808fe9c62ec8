/*
 * Cuts outlines into segments, has a planar graph trace them in both directions, and sorts the
 * traced loops by signed area: the largest is the outline, negative ones are faces within it,
 * positive ones separate figures.
 */
#include "platform/algorithms/closed_loops.h"

#include <algorithm>

#include "platform/algorithms/planar_graph.h"

namespace sheetnest {

void TTopoNodes::LinkPoints(const TVPolyline2D& outline) {
  TVPolyline2D ring = outline;
  ring.RemoveRepeatedPoints();
  if (ring.size() < 2) return;
  ring.Close();
  for (int i = 0; i < ring.LineCount(); ++i) FLinks.push_back(ring.Line(i));
}

TClosedLoops::TClosedLoops(const TTopoNodes& nodes) {
  TPlanarGraph graph({nodes.Links().begin(), nodes.Links().end()});
  graph.AddReverseEdges();
  TVPolyline2DList loops;
  for (const TPlanarGraph::TWalk& walk : graph.TraceLoops()) loops.push_back(graph.ToPolyline(walk));
  if (loops.empty()) return;
  const auto outer = std::ranges::max_element(loops, {}, &TVPolyline2D::Area);
  FOutline = *outer;
  loops.erase(outer);

  FLoopCount = 1;
  const auto is_within = [this](const TVPolyline2D& loop) {
    return FOutline.RelationWithPoint(loop.front()) != TPointRelation::Outside;
  };
  for (const TVPolyline2D& loop : loops) {
    // Twice the area over the length is close to a narrow loop's width: 100 by 0.002 gives 0.4 /
    // 200.004, about 0.002, too thin to count.
    const double mean_width = 2 * loop.Area() / loop.Length();
    if (mean_width < -kSliverWidth && is_within(loop)) ++FLoopCount;
    if (mean_width > kCoincidence && is_within(loop)) FHasInnerLoop = true;
  }
}

}  // namespace sheetnest
