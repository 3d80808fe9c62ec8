#pragma once

#include <functional>
#include <vector>

#include "platform/geometry/path.h"

namespace sheetnest {

/// Lines and arcs, cut wherever they meet into directed edges between shared nodes.
class TPlanarGraph {
 public:
  struct TEdge {
    int Segment = 0;  ///< Its index among the given segments.
    double From = 0;  ///< Parameters on that segment; falling for an edge that runs against it.
    double To = 0;
    int StartNode = 0;
    int EndNode = 0;
  };
  using TWalk = std::vector<TEdge>;

  /// Points closer than `tol` become one node. Of edges that coincide and run the same way, the first is kept.
  /// No arc may be a full turn.
  explicit TPlanarGraph(std::vector<TLABSegline> segments, double tol = kCoincidence);

  /// Drops the edges whose middle point fails the test.
  void KeepEdges(const std::function<bool(TPoint2D)>& test);
  /// Lets every edge be walked in both directions.
  void AddReverseEdges();

  /// The closed walks that take the sharpest right turn at every node; dead ends are left out. Each has one face on
  /// its right, so it runs clockwise inside a face and counter-clockwise around a connected figure. A walk begins with
  /// its earliest edge.
  [[nodiscard]] std::vector<TWalk> TraceLoops() const;
  /// Edges that follow each other on one segment are joined again.
  [[nodiscard]] TLABPolyline ToPath(const TWalk& walk) const;
  /// The same for a walk of straight edges.
  [[nodiscard]] TVPolyline2D ToPolyline(const TWalk& walk) const;

 private:
  void RemoveDoubledEdges();
  [[nodiscard]] TPoint2D MiddleOf(const TEdge& edge) const;
  [[nodiscard]] double LeavingAngle(const TEdge& edge) const;
  [[nodiscard]] std::vector<std::vector<int>> LiveEdgesByStartNode() const;
  [[nodiscard]] int RightmostTurn(const TEdge& arriving, const std::vector<int>& leaving) const;

  std::vector<TLABSegline> FSegments;
  double FTol;
  std::vector<TPoint2D> FNodes;
  std::vector<TEdge> FEdges;
};

}  // namespace sheetnest
