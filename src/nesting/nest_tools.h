#pragma once

#include <memory>

#include "containers/ordered_map.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {

/// Inserts that each stand for all the inserts of their block, with the number of those.
class TNestDupDict : public TOrderedMap<std::shared_ptr<TWyxShape>, int> {
 public:
  /// Takes out of the list the unscaled inserts of every block that has several; the last one stands for them.
  void AutoDup(TWyxShapeList& shapes);
};

struct TNestPackGenerator {
  /// Adds the geometry of those placements that lie on a sheet; answers whether the pack holds any afterwards.
  static bool GenerateNestPack(const TNestedPartList& placements, TNestGeometricPack& pack);
};

struct TNestPartChecker {
  /// Marks the first placement whose part is not a live one of the sheet's document, and throws.
  static void CheckResult(const TWyxNestResult& sheet);
};

}  // namespace sheetnest
