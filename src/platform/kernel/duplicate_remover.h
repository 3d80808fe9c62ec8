#pragma once

#include "platform/kernel/config.h"

namespace sheetnest {

/// Finds what is drawn twice on one channel port: a curve that lies wholly on another one, a point on a point, an
/// insert on its like. Of two equal shapes the earlier stays.
class TRemoveDupOptimizer {
 public:
  /// Erases the duplicates, to the tolerance of `config.Import.RemoveDuplicates`.
  static void Optimize(TWyxShapes& shapes, const TCADConfig& config);
  /// Takes the duplicates out of the list.
  static void RemoveFrom(TWyxShapeList& shapes, double tol);
};

}  // namespace sheetnest
