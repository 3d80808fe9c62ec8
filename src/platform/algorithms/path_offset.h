#pragma once

#include "platform/geometry/path.h"

namespace sheetnest {

/// The path at a distance beside the given one, with lines staying lines and arcs arcs; positive is to the right of
/// the direction of travel. Corners that open are closed by an arc when `round_corners`, else by a mitre of bounded
/// length; stretches that come nearer than the distance are cut out. A closed path may give several loops, the largest
/// first, or none. Each follows the original's direction of travel, so the loop around a pocket that the offset has
/// closed off turns against the outer one. An open path gives its remaining stretches in order.
[[nodiscard]] TLABPolylineList OffsetPath(const TLABPolyline& path, double distance, bool round_corners);

}  // namespace sheetnest
