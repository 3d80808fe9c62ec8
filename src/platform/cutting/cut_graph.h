#pragma once

#include <vector>

#include "platform/cutting/group_cuts.h"

namespace sheetnest {

/// The shared contours of a group as a plane graph in which a stretch that several of them hold is one edge.
///
/// An edge is walked as a half: twice its index for the way of its path, and one more for the way back.
class TCutGraph {
 public:
  /// The stretch of one contour that lies on an edge.
  struct TSide {
    int Contour = 0;
    int Half = 0;            ///< The one that runs the way of the contour.
    double StartLength = 0;  ///< From the start of the contour.
    double Length = 0;
    TLABPolyline Path;
  };
  struct TEdge {
    std::vector<int> Sides;  ///< The first one runs forwards.
    int StartNode = 0;
    int EndNode = 0;
    int Cluster = 0;
  };
  /// Edges that hang together.
  struct TCluster {
    std::vector<int> Edges;
    std::vector<int> Contours;
    int OuterFace = 0;
  };

  explicit TCutGraph(const TGroupCuts& cuts);

  [[nodiscard]] static int EdgeOf(int half) { return half / 2; }
  [[nodiscard]] static int Opposite(int half) { return half ^ 1; }

  [[nodiscard]] const TGroupCuts& Cuts() const { return FCuts; }
  [[nodiscard]] const std::vector<TSide>& Sides() const { return FSides; }
  [[nodiscard]] const std::vector<TEdge>& Edges() const { return FEdges; }
  [[nodiscard]] const std::vector<TCluster>& Clusters() const { return FClusters; }
  /// For each face, the halves that have it on their left, in order round it.
  [[nodiscard]] const std::vector<std::vector<int>>& Faces() const { return FFaces; }
  [[nodiscard]] int NodeCount() const { return static_cast<int>(FNodes.size()); }

  /// In order along the contour; none for one that is not shared.
  [[nodiscard]] const std::vector<int>& SidesOf(int contour) const { return FContourSides[contour]; }
  [[nodiscard]] const TContour& ContourOf(int side) const { return FCuts.Contours[FSides[side].Contour]; }
  /// The halves that begin at the node, counter-clockwise.
  [[nodiscard]] const std::vector<int>& Leaving(int node) const { return FLeaving[node]; }
  [[nodiscard]] TPoint2D PointOf(int node) const { return FNodes[node]; }
  [[nodiscard]] bool IsShared(int edge) const { return FEdges[edge].Sides.size() > 1; }
  [[nodiscard]] const TLABPolyline& PathOf(int edge) const { return FSides[FEdges[edge].Sides.front()].Path; }
  [[nodiscard]] double LengthOf(int edge) const { return FSides[FEdges[edge].Sides.front()].Length; }
  [[nodiscard]] bool IsStraight(int edge) const;

  [[nodiscard]] int StartOf(int half) const;
  [[nodiscard]] int EndOf(int half) const { return StartOf(Opposite(half)); }
  [[nodiscard]] int FaceLeftOf(int half) const { return FFaceOfHalf[half]; }
  /// The unit direction in which the half sets out.
  [[nodiscard]] TPoint2D Heading(int half) const;
  /// A side of its edge; one that runs its way if there is one.
  [[nodiscard]] int SideAlong(int half) const;

  [[nodiscard]] bool IsOuterFace(int face) const;
  [[nodiscard]] TLABPolyline LoopOf(int face) const;

 private:
  class TBuilder;

  void SortLeavingHalves();
  void TraceFaces();
  void FindClusters();

  const TGroupCuts& FCuts;
  std::vector<TPoint2D> FNodes;
  std::vector<TSide> FSides;
  std::vector<TEdge> FEdges;
  std::vector<std::vector<int>> FContourSides;
  std::vector<std::vector<int>> FLeaving;
  std::vector<std::vector<int>> FFaces;
  std::vector<int> FFaceOfHalf;
  std::vector<TCluster> FClusters;
};

}  // namespace sheetnest
