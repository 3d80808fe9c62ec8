#pragma once

#include <vector>

#include "platform/geometry/arc.h"

namespace sheetnest {

/// A line or an arc, described from its start and not from its centre. The centre of a nearly flat arc lies so far
/// away that its rounding error is wider than a kerf; nothing here depends on it. The parameter runs from 0 to 1.
struct TTrack {
  TPoint2D Start;
  TPoint2D End;
  TPoint2D Heading;      ///< The unit direction at the start.
  double Curvature = 0;  ///< Positive turns left.
  double Length = 0;

  [[nodiscard]] static TTrack Of(const TLine2D& line);
  [[nodiscard]] static TTrack Of(const TArc2D& arc) { return Of(arc, arc.StartPoint(), arc.EndPoint()); }
  /// With ends that are known better than the arc's centre and radius give them.
  [[nodiscard]] static TTrack Of(const TArc2D& arc, TPoint2D start, TPoint2D end);

  [[nodiscard]] TPoint2D EvalPoint(double t) const;
  [[nodiscard]] TPoint2D Tangent(double t) const { return Heading.Rotated(Curvature * Length * t); }
  [[nodiscard]] TRect2D GetBound() const;
  [[nodiscard]] TClosestPoint GetClosedPointTo(TPoint2D p) const;
  /// The distance from the carrier, which is the endless line or the whole circle; positive on its left.
  [[nodiscard]] double SideDistance(TPoint2D p) const;
  [[nodiscard]] bool SharesCarrierWith(const TTrack& other) const;
  /// In order along this track. Tracks on one carrier give only the points where they meet end to end.
  [[nodiscard]] std::vector<TIntersectPoint2D> Intersect(const TTrack& other, double tol) const;
};

/// Sorts by `Param1`, and keeps the first of neighbours that lie within `tol` of each other.
void SortAndMergeHits(std::vector<TIntersectPoint2D>& hits, double tol);

}  // namespace sheetnest
