#pragma once

#include <functional>
#include <vector>

#include "platform/geometry/rect.h"

namespace sheetnest {

/// The boxes of a curve's segments. Segments that follow each other lie near each other, so halving the sequence
/// again and again makes a good search tree without any sorting.
class TBoxChain {
 public:
  explicit TBoxChain(const std::vector<TRect2D>& boxes);

  /// Offers each pair of indices, one of this chain and one of the other, whose boxes come within `tol`.
  /// Stops and answers true as soon as `accept` does.
  bool AnyPair(const TBoxChain& other, double tol, const std::function<bool(int, int)>& accept) const;

 private:
  bool AnyPairUnder(int node, const TBoxChain& other, int other_node, double tol,
                    const std::function<bool(int, int)>& accept) const;

  int FFirstLeaf;
  std::vector<TRect2D> FNodes;  ///< The root is at 1, and the children of n are at 2n and 2n + 1.
};

}  // namespace sheetnest
