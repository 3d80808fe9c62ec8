#pragma once

#include <memory>
#include <vector>

#include "platform/cutting/coedge_result.h"
#include "platform/kernel/insert.h"

namespace sheetnest {

/// Combines inserts that share edges into inserts that hold their common path.
class TCoedgeCombine {
 public:
  virtual ~TCoedgeCombine() = default;

  /// A new insert without a block.
  [[nodiscard]] virtual std::shared_ptr<TWyxInsert> CreateInsert() const;
  /// The results in sets whose shapes hang together, in the order of each set's first result.
  [[nodiscard]] virtual std::vector<TCoedgeResults> GroupMatchLines(const TCoedgeResults& results) const;

  /// For each set, an insert at the origin whose block is the unicursal path of the set's shapes.
  [[nodiscard]] std::vector<std::shared_ptr<TWyxInsert>> Combine(const TCoedgeResults& results) const;
};

}  // namespace sheetnest
