#pragma once

#include <memory>
#include <vector>

#include "platform/geometry/path.h"

namespace sheetnest {

/// Contours at their place in a rigid body.
struct TBodyMember {
  std::shared_ptr<const TLABHPolygonList> Contours;
  TMatrix2D Placement;
};

/// Below this many points a walk around a loop is quicker than a grid of its edges.
constexpr int kIndexedThinning = 64;

struct TOutlineDetail {
  int MaxVertices = 0;     ///< For each loop.
  double MinHoleArea = 0;  ///< Smaller holes are filled.
};

/// Simple loops of few points, with the material on their left, that cover the members' true contours and everything
/// within `distance` of them. Straight sides stay where they are unless the limit on the points forces otherwise.
[[nodiscard]] TVPolyline2DList CoverMembers(const std::vector<TBodyMember>& members, double distance,
                                            const TOutlineDetail& detail);

/// Drops points of a simple loop by adding to what lies on its left, the smallest additions first: all that are
/// negligible, and then as many as `max_vertices` calls for. Neither loop repeats its first point. From `indexed_from`
/// points on, each step looks only at the edges near it, through a grid, in place of walking around the loop; the
/// result is the same either way.
[[nodiscard]] TVPolyline2D ThinOutwards(const TVPolyline2D& loop, int max_vertices,
                                        int indexed_from = kIndexedThinning);

}  // namespace sheetnest
