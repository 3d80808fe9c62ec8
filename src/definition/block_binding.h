#pragma once

#include "platform/kernel/shapes.h"

namespace sheetnest {

/// Has every insert among the shapes, at any depth, look its block up now. An insert that holds its block follows it
/// through a change of name or document, where one that only knows a name would lose it or find a stranger's.
/// Raises `EFileError` for an insert that names a block that is not there.
void BindInserts(const TWyxShapes& shapes);

}  // namespace sheetnest
