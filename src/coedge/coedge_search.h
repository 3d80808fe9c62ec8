#pragma once

#include <memory>
#include <vector>

#include "containers/rtree.h"
#include "platform/cutting/coedge_result.h"

namespace sheetnest {

// The edges that placed parts share, as the whole package understands them: without a gap, and from this length on.
inline constexpr double kMinCoedgeLength = 0.1;

/// The edges that `selected`, side A, shares with the live ones of `others`. Looks at each of the others.
[[nodiscard]] TCoedgeResults FindCoedges(const TWyxShapeList& others, std::shared_ptr<TWyxShape> selected);

/// For each insert, at its position, `FindCoedges` with the inserts before it; only neighbours are looked at.
[[nodiscard]] std::vector<TCoedgeResults> FindCoedgesWithEarlier(const TWyxShapeList& inserts);

/// Inserts by their places, for many searches among the same ones. They must not move while they are in it.
class TCoedgeIndex {
 public:
  TCoedgeIndex() = default;
  explicit TCoedgeIndex(const TWyxShapeList& inserts);

  void Add(std::shared_ptr<TWyxShape> insert);
  /// `FindCoedges` with the inserts in the order of their adding, less `selected` itself.
  [[nodiscard]] TCoedgeResults FindCoedges(std::shared_ptr<TWyxShape> selected) const;

 private:
  TWyxShapeList FInserts;
  TRTree<int> FTree;
};

}  // namespace sheetnest
