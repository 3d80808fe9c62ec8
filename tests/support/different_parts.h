#pragma once

#include <string>

namespace sheetnest {

/// A DXF drawing of `count` parts that all differ: seeded random outlines of 60 to 240 mm drawn as loose lines, every
/// other one with a round hole. Laid out apart from each other, as a drawing of a mixed order would be.
[[nodiscard]] std::string DifferentPartsDrawing(int count, unsigned seed = 1);

}  // namespace sheetnest
