#pragma once

#include "platform/kernel/portion.h"

namespace sheetnest {

/// The live shapes, with what each insert other than a fly scan holds, at any depth, in its place.
[[nodiscard]] TWyxShapeList LeavesOf(const TWyxShapes& shapes);

/// Readies the model of a loaded drawing for finding its parts or plates. Inserts other than fly scans are taken apart,
/// and their pieces cleaned and joined together with the rest, since a contour may be spread over several blocks.
void ExplodeInserts(TWyxDocPortion& model);

}  // namespace sheetnest
