#pragma once

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// Upright bands that together hold the closed loop, each reaching `overlap` into its neighbours, and for each the loop
/// with whatever lies beyond the band pushed sideways onto its edge. Inside a band it winds around every point as the
/// loop does, so that a question about the region that the loop winds around can be asked band by band. A loop of few
/// corners, or one whose edges are too long for bands to part them, is its own one band.
[[nodiscard]] TVPolyline2DList SplitIntoBands(const TVPolyline2D& loop, double overlap);

/// The area of the region that a closed loop winds around, counted once, also where it crosses itself.
[[nodiscard]] double EnclosedArea(const TVPolyline2D& loop);

}  // namespace sheetnest
