#pragma once

#include "platform/kernel/shapes.h"

namespace sheetnest {

/// One loop for each live shape of a remnant plate. The first is its outline, made simple.
[[nodiscard]] TVHPolygon RemnantPolygon(const TWyxShapes& shapes);

}  // namespace sheetnest
