#pragma once

#include "platform/engine/collision/true_shape.h"
#include "platform/engine/nest_params.h"

namespace sheetnest {

/// The polygons less their margins. A margin for one side is kept from every edge that faces that side, in holes and
/// steps too. A negative margin counts as none.
[[nodiscard]] TVHPolygonList InsetPlate(const TVHPolygonList& plate, const TPlateGapRec& margins);

/// Whether the polygons are one rectangle along the axes, without holes.
[[nodiscard]] bool IsPlainRectangle(const TVHPolygonList& polygons);

/// Where parts may lie on a sheet: within a box, and clear of what is blocked in it.
class TPlateRegion {
 public:
  explicit TPlateRegion(const TVHPolygonList& usable);

  /// Invalid when nothing is usable.
  [[nodiscard]] const TRect2D& Box() const { return FBox; }
  [[nodiscard]] const TVHPolygonList& Blocked() const { return FBlocked; }
  [[nodiscard]] bool Holds(const TTrueShape& shape, const TMatrix2D& placement) const;

 private:
  TRect2D FBox;
  TVHPolygonList FBlocked;
  TTrueShape FBlockedShape;
};

}  // namespace sheetnest
