#pragma once

#include "model/sheets/nested_part.h"

namespace sheetnest {

/// The path of a group that is put together by hand, in new shapes with their compensation worked in. A part brings
/// the path of its group node, when it has one. Each existing part or group node, and then each new one, leaves out
/// what it shares with those before it, so that the first existing contour stays whole and every shared edge is cut
/// once.
[[nodiscard]] TWyxShapes GeneratePathDefault(const TNestedPartList& existing_parts, const TNestedPartList& new_parts,
                                             bool existing_first);

}  // namespace sheetnest
