#pragma once

#include <string>

#include "platform/drawing/bitmap.h"

namespace sheetnest {

class TWyxNestResult;

/// The sheet as it lies, with each part in its own colour. `ToPng` of it needs nothing of the document.
[[nodiscard]] TBitmap SheetPicture(const TWyxNestResult& sheet);
/// The bytes of an EMF file: the line drawing for a report, with the plate's size marked at the home corner.
[[nodiscard]] std::string SheetEmf(TWyxNestResult& sheet);

}  // namespace sheetnest
