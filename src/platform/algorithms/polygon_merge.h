#pragma once

#include <vector>

#include "platform/geometry/polygon.h"

namespace sheetnest {

enum class TMergeQuality {
  Failed = -1,  ///< The polylines enclose nothing, fall into separate figures, or stray far from what they enclose.
  Loose = 0,    ///< Short loose ends stick out, and the outline runs around them.
  Exact = 1,
};

struct TMergeResult {
  TMergeQuality Quality = TMergeQuality::Failed;
  TVHPolygon Polygon;  ///< One simple counter-clockwise loop; empty when the merge failed.
};

/// The one outline around a set of loops and open polylines. Each open end reaches out by `tol`, and so does what it
/// meets: gaps of up to twice that are bridged.
[[nodiscard]] TMergeResult TryMerge(const TVPolyline2DList& closed, const TVPolyline2DList& open, double tol);

/// Loops that are to be gathered into clusters.
class TMPolygonList : public TVPolyline2DList {
 public:
  using vector::vector;
  /// Indices into the list, ascending.
  using TCluster = std::vector<int>;

  /// Loops whose boundaries touch or cross, directly or through others, share a cluster; lying inside another does not
  /// count. Every loop is in exactly one, and the clusters come in the order of their first members.
  [[nodiscard]] std::vector<TCluster> Merge(double tol = kCoincidence) const;
};

}  // namespace sheetnest
