#pragma once

#include "platform/kernel/portion.h"

namespace sheetnest {

/// Readies the model of a loaded drawing for finding its parts. Inserts other than fly scans are taken apart, and their
/// pieces cleaned and joined together with the rest, since a contour may be spread over several blocks. A marking text
/// that runs over a cut cannot be marked; it becomes a note that is not cut, so that it does not spoil its part.
void PrepareDrawing(TWyxDocPortion& model);

}  // namespace sheetnest
