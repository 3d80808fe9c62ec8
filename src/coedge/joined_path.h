#pragma once

#include "model/sheets/nested_part.h"

namespace sheetnest {

/// The path of a group that is put together by hand, in new shapes with their compensation worked in. A part brings
/// the path of its group node, when it has one. The contours of the existing parts stay whole; those of each new part
/// leave out what they share with the existing parts and with the new ones before it.
[[nodiscard]] TWyxShapes GeneratePathDefault(const TNestedPartList& existing_parts, const TNestedPartList& new_parts,
                                             bool existing_first);

}  // namespace sheetnest
