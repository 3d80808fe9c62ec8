#pragma once

#include "platform/geometry/point.h"

namespace sheetnest {

/// A shape that a view picks by its area, not only by its lines.
class IHitShape {
 public:
  virtual ~IHitShape() = default;
  /// Whether the point lies on its material; the edge and the holes are not.
  [[nodiscard]] virtual bool HitInShape(TPoint2D point) const = 0;
};

}  // namespace sheetnest
