#pragma once

#include "platform/kernel/shape.h"

namespace sheetnest {

/// Whether the path goes along every contour of the parts among `shapes`, and along no stretch of them twice. It is
/// judged by geometry alone. A micro-joint counts as cut.
[[nodiscard]] bool CutsEveryContourOnce(const TWyxShapeList& shapes, const TWyxShapeList& path);

}  // namespace sheetnest
