#pragma once

#include <vector>

#include "platform/geometry/polygon.h"

namespace sheetnest {

/// How a first loop lies to a second. Loops that only touch do not cross.
enum class TContainment { Inside = -1, Crossing = 0, Contains = 1, Apart = 2 };

struct TPolygonBasicAlgo {
  /// Two loops that coincide count as crossing.
  [[nodiscard]] static TContainment PolyContains(const TVPolyline2D& first, const TVPolyline2D& second,
                                                 double tol = kCoincidence);
  /// Whether the boundaries of two loops cross or touch.
  [[nodiscard]] static bool BoundariesMeet(const TVPolyline2D& first, const TVPolyline2D& second,
                                           double tol = kCoincidence);
  /// Whether the loop encloses an area and nowhere crosses or touches itself.
  [[nodiscard]] static bool IsSimple(const TVPolyline2D& loop, double tol = kCoincidence);
};

/// Loops arranged by which lies inside which. Candidates are found through an index.
class TVPolyline2DTree {
 public:
  struct TNode {
    int Parent = -1;  ///< The smallest loop around this one; -1 for none.
    int Depth = 0;    ///< How many loops lie around it.
    std::vector<int> Children;
  };

  explicit TVPolyline2DTree(TVPolyline2DList loops);

  /// Nodes and loops have the indices of the list that was given.
  [[nodiscard]] const std::vector<TNode>& Nodes() const { return FNodes; }
  [[nodiscard]] const TVPolyline2DList& Loops() const { return FLoops; }
  /// Each loop of even depth with its children as holes.
  [[nodiscard]] TVHPolygonList CreateHPolygons() const;

 private:
  TVPolyline2DList FLoops;
  std::vector<TNode> FNodes;
};

}  // namespace sheetnest
