#pragma once

#include "platform/kernel/config.h"

namespace sheetnest {

/// Makes contours of the loose curves of a drawing, as far as the settings ask: duplicates go, then curves that meet
/// end to end become one. Only a closed curve can be a hole.
void CleanUpDrawing(TWyxShapeList& shapes, const TImportConfig& config);

}  // namespace sheetnest
