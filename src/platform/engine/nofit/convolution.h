#pragma once

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// How far the edge of a no-fit region lies within the places where the two shapes touch. A place where a shape fits
/// exactly is therefore a thin slit or a tiny hole of the region, and is not lost.
inline constexpr double kContactSlack = 5e-7;
/// How far the edge may stray from there.
inline constexpr double kContactNoise = kContactSlack / 20;

/// The loops around the offsets at which `moving` overlaps `fixed`. All loops, given and answered, have their inside
/// on the left and do not repeat their first point.
[[nodiscard]] TVPolyline2DList TraceNoFitLoops(const TVPolyline2DList& fixed, const TVPolyline2DList& moving);

}  // namespace sheetnest
