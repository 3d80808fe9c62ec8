#pragma once

#include <optional>

#include "platform/geometry/box_chain.h"
#include "platform/geometry/polyline.h"

namespace sheetnest {

/// Where a polyline goes, seen from a loop. Whatever stays within the tolerance of the loop is on neither side.
struct TSides {
  bool Inside = false;
  bool Outside = false;
  bool Touches = false;  ///< It meets the loop, or has a vertex within the tolerance of it.

  [[nodiscard]] bool RunsAlong() const { return !Inside && !Outside; }
};

/// A polyline that is asked about many points and lines. No question walks all of its segments. The index is made
/// when the first question comes near, so that a drawing of many shapes far apart holds no index at all.
class TIndexedPolyline {
 public:
  explicit TIndexedPolyline(TVPolyline2D points);

  [[nodiscard]] const TVPolyline2D& Points() const { return FPoints; }
  [[nodiscard]] const TRect2D& Box() const { return FBox; }
  /// The indices of the segments whose boxes come within `tol` of the box, ascending.
  [[nodiscard]] std::vector<int> SegmentsNear(const TRect2D& box, double tol) const;
  [[nodiscard]] bool IsNear(TPoint2D point, double tol) const;
  /// How much of the other polyline runs within `tol` of this one.
  [[nodiscard]] double LengthNear(const TVPolyline2D& other, double tol) const;

  // For a closed polyline.
  [[nodiscard]] bool Encloses(TPoint2D point) const;
  /// Adds what the other polyline does to what is known already.
  void FindSides(const TVPolyline2D& other, double tol, TSides& sides) const;

 private:
  void Probe(TPoint2D point, double tol, TSides& sides) const;

  TVPolyline2D FPoints;
  TRect2D FBox;
  mutable std::optional<TBoxChain> FChain;
};

}  // namespace sheetnest
