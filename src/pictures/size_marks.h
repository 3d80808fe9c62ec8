#pragma once

#include "platform/drawing/metafile.h"

namespace sheetnest {

/// Shrinks the picture of a sheet to make room for two strips, and writes the plate's width and height, in the user's
/// unit, into them at the home corner. A plate that is higher than wide is taken to be shown turned clockwise.
/// An empty picture stays as it is.
void AddSizeMarks(TMetafile& picture, const TRect2D& plate, int home_ref_type);

}  // namespace sheetnest
