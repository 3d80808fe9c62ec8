#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "containers/rtree.h"
#include "platform/kernel/curve.h"
#include "platform/kernel/insert.h"

namespace sheetnest {

/// The parts and loose curves of a sheet, found by place. It keeps them alive.
class TCutupObstacles {
 public:
  /// Takes the live ones.
  explicit TCutupObstacles(const TWyxShapes& shapes);

  /// Notes where the shape lies now.
  void Put(TWyxShape& shape);
  /// Answers where it was last noted; an invalid box for a shape that was not.
  TRect2D Remove(TWyxShape& shape);

  /// An item that stands for a group gives its members.
  [[nodiscard]] std::vector<TWyxInsert*> PartsNear(const TRect2D& box) const;
  [[nodiscard]] std::vector<TWyxCurve*> CurvesNear(const TRect2D& box) const;
  /// Whether some stretch of the strokes lies in the material of a part, or runs along its contour. Touching a contour
  /// does not count.
  [[nodiscard]] bool EnterAPart(const TLABPolylineList& strokes) const;

 private:
  TRTree<std::shared_ptr<TWyxShape>> FTree;
  std::unordered_map<const TWyxShape*, TRect2D> FBoxes;
};

/// Whether some stretch of the strokes lies along a stroke that is cut already, which it would cut a second time.
/// Meeting or crossing it does not count.
[[nodiscard]] bool RunsAlongACut(const TLABPolylineList& strokes, const TLABPolylineList& cut);

}  // namespace sheetnest
