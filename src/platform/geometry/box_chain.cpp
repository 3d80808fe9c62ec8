/*
 * Keeps a curve's boxes in a binary tree laid out in one array and finds close pairs by walking
 * two such trees together, dropping a pair of subtrees once their boxes lie further apart than the
 * tolerance.
 */
#include "platform/geometry/box_chain.h"

#include <bit>

namespace sheetnest {

// Three boxes give leaves 4 to 7 in eight nodes; slot 0 stays unused.
TBoxChain::TBoxChain(const std::vector<TRect2D>& boxes)
    : FFirstLeaf(static_cast<int>(std::bit_ceil(boxes.size()))), FNodes(2 * static_cast<std::size_t>(FFirstLeaf)) {
  std::ranges::copy(boxes, FNodes.begin() + FFirstLeaf);
  // Runs from the last node down, so a node has its full extent before its parent takes it in.
  for (std::size_t node = FNodes.size() - 1; node > 1; --node) FNodes[node / 2].Extend(FNodes[node]);
}

bool TBoxChain::AnyPair(const TBoxChain& other, double tol, const std::function<bool(int, int)>& accept) const {
  return AnyPairUnder(1, other, 1, tol, accept);
}

bool TBoxChain::AnyPairUnder(int node, const TBoxChain& other, int other_node, double tol,
                             const std::function<bool(int, int)>& accept) const {
  if (!FNodes[node].IntersectWith(other.FNodes[other_node], tol)) return false;
  const bool leaf = node >= FFirstLeaf;
  const bool other_leaf = other_node >= other.FFirstLeaf;
  if (leaf && other_leaf) return accept(node - FFirstLeaf, other_node - other.FFirstLeaf);
  // Splits the node nearer its root, so both boxes shrink at a similar pace.
  if (other_leaf || (!leaf && node <= other_node)) {
    return AnyPairUnder(2 * node, other, other_node, tol, accept) ||
           AnyPairUnder(2 * node + 1, other, other_node, tol, accept);
  }
  return AnyPairUnder(node, other, 2 * other_node, tol, accept) ||
         AnyPairUnder(node, other, 2 * other_node + 1, tol, accept);
}

}  // namespace sheetnest
