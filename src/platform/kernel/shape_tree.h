#pragma once

#include <vector>

#include "platform/kernel/shapes.h"

namespace sheetnest {

/// Shapes arranged by which closed curve lies around which shape.
class TWyxShapeTree {
 public:
  struct TNode {
    TWyxShape* Shape = nullptr;
    int Parent = -1;  ///< The smallest closed curve around it; -1 for none.
    int Depth = 0;    ///< How many closed curves lie around it.
    std::vector<int> Children;
  };

  /// The nodes have the indices of the shapes.
  explicit TWyxShapeTree(const std::vector<TWyxShape*>& shapes);

  [[nodiscard]] const std::vector<TNode>& Nodes() const { return FNodes; }
  /// Marks the closed curves of even depth as filled and the others as holes.
  void FillQueue() const;

 private:
  std::vector<TNode> FNodes;
};

/// `FillQueue` over the live shapes that are cut.
void FillInOut(TWyxShapes& shapes);

}  // namespace sheetnest
