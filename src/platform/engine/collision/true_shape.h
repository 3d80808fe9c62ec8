#pragma once

#include <vector>

#include "platform/geometry/path.h"

namespace sheetnest {

/// How closely the collision tests follow a curve.
inline constexpr double kTrueShapeSagitta = 0.001;
/// How far within its contours a shape's material is taken to begin, so that shapes may share a line or an arc.
inline constexpr double kTrueShapeSlack = 2 * kTrueShapeSagitta;

/// A shape made ready for collision tests on its true contours, at any angle. It never changes, so threads may share
/// it. A distance is judged to within 0.006 mm, always in favour of the placement.
class TTrueShape {
 public:
  explicit TTrueShape(const TLABHPolygonList& contours);
  explicit TTrueShape(const TVHPolygonList& polygons);

  [[nodiscard]] TRect2D GetBound(const TMatrix2D& placement) const;

  /// Whether the two overlap or come nearer than the gap. The matrices may only turn and move.
  [[nodiscard]] static bool Collide(const TTrueShape& a, const TMatrix2D& a_placement, const TTrueShape& b,
                                    const TMatrix2D& b_placement, double gap);

 private:
  /// The points from `First` to `Last` of a loop, all within `Radius` of the chord between those two.
  struct TStretch {
    int First = 0;
    int Last = 0;
    double Radius = 0;
    int Halves = 0;  ///< The first of its two halves, which follow one another; 0 for a single edge.
  };
  struct TLoop {
    TVPolyline2D Points;
    TRect2D Box;
    std::vector<TStretch> Stretches;  ///< The whole loop first.
  };
  using TPolygon = std::vector<TLoop>;
  class TPairTest;

  static TLoop MakeLoop(TVPolyline2D points);

  std::vector<TPolygon> FPolygons;
  TVPolyline2D FHull;
};

/// Turns about the origin and then moves.
[[nodiscard]] inline TMatrix2D PlacementMatrix(double rotation, TPoint2D translation) {
  return TMatrix2D().Rotate(rotation).Translate(translation);
}

}  // namespace sheetnest
