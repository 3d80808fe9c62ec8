#pragma once

#include "platform/geometry/box_chain.h"
#include "platform/geometry/path.h"

namespace sheetnest {

/// An exact contour that is asked about many points. An open path counts as closed by its chord.
class TIndexedLoop {
 public:
  explicit TIndexedLoop(const TLABPolyline& path);

  /// What the path itself would answer, from only the segments that are level with the point.
  [[nodiscard]] TPointRelation RelationWithPoint(TPoint2D point, double tol = kCoincidence) const;

 private:
  TLABPolyline FLoop;  ///< With a line across every gap.
  TBoxChain FChain;
};

}  // namespace sheetnest
