#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/parts/nest_part.h"

namespace sheetnest {

/// A loop of points and the shape that it was made from.
struct TShapeLoop {
  std::shared_ptr<const TWyxShape> Shape;
  TVPolyline2D Loop;
};

// With `exclude_cutup` these leave out the holes whose slug is cut up.

/// In drawing order, by the rule that the part's type and categories select.
[[nodiscard]] std::vector<TShapeLoop> FindHoles(const TWyxNestPart& part, double outline_area, bool exclude_cutup);
/// The loop of a live shape of an ordinary part that is cut and is no outer contour.
[[nodiscard]] std::optional<TVPolyline2D> IsHole(const TWyxNestPart& part, const TWyxShape& shape, bool exclude_cutup);
/// The closed curves that are large and overlap nothing else that is drawn in the part.
[[nodiscard]] std::vector<TShapeLoop> GetInnerHoleShapesOfMultiLayerPart(const TWyxNestPart& part, double outline_area,
                                                                         bool exclude_cutup);

}  // namespace sheetnest
