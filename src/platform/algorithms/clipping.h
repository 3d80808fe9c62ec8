#pragma once

#include "platform/geometry/polygon.h"

namespace sheetnest {

// Boolean operations and offsets of loops. They work on an integer grid, so results are exact to one step of it.
// A result's outer loops run counter-clockwise and its holes clockwise, each hole after the loop around it, and the
// outer loops by falling area. Coordinates beyond the grid's range throw `EGraphics`.

/// Grid steps in a millimetre.
inline constexpr double kClipScale = 100000;

enum class TFillRule { EvenOdd, NonZero, Positive };
enum class TJoinType { Square, Round, Miter };

/// The union of one set of loops; also the way to split a loop that crosses itself into simple ones.
[[nodiscard]] TVPolyline2DList Union(const TVPolyline2DList& loops, TFillRule rule = TFillRule::NonZero);
[[nodiscard]] TVPolyline2DList Difference(const TVPolyline2DList& subject, const TVPolyline2DList& clip,
                                          TFillRule rule = TFillRule::NonZero);
[[nodiscard]] TVPolyline2DList Intersection(const TVPolyline2DList& subject, const TVPolyline2DList& clip,
                                            TFillRule rule = TFillRule::NonZero);
/// The region that the loops fill, as polygons with holes, the largest first.
[[nodiscard]] TVHPolygonList NormalizePaths(const TVPolyline2DList& loops, TFillRule rule = TFillRule::NonZero);
// As `Difference` and `Intersection`, but as polygons with holes, the largest first, in the same pass.
[[nodiscard]] TVHPolygonList DifferencePolygons(const TVPolyline2DList& subject, const TVPolyline2DList& clip,
                                                TFillRule rule = TFillRule::NonZero);
[[nodiscard]] TVHPolygonList IntersectionPolygons(const TVPolyline2DList& subject, const TVPolyline2DList& clip,
                                                  TFillRule rule = TFillRule::NonZero);

/// Round joins advance in steps of this angle.
inline constexpr double kDefaultArcStep = DegToRad(2);

/// Grows a region (holes running against their outer loops) by a distance; a negative one shrinks it.
[[nodiscard]] TVPolyline2DList OffsetRegion(const TVPolyline2DList& loops, double distance, TJoinType join,
                                            double arc_step = kDefaultArcStep);
/// As `OffsetRegion`, but as polygons with holes, the largest first, in the same pass.
[[nodiscard]] TVHPolygonList OffsetPolygons(const TVPolyline2DList& loops, double distance, TJoinType join,
                                            double arc_step = kDefaultArcStep);

/// Grows a region and shrinks it back, so that gaps narrower than twice the distance close while corners stay sharp.
/// A negative distance does the opposite: it removes what is that thin.
[[nodiscard]] TVPolyline2DList CloseGaps(const TVPolyline2DList& loops, double distance);

struct TPolyOffsetter {
  /// Grows one loop, whichever way it runs; a negative distance shrinks it.
  [[nodiscard]] static TVPolyline2DList OffsetPolyline(const TVPolyline2D& loop, double distance, TJoinType join,
                                                       double arc_step = kDefaultArcStep);
  /// The outer loop of everything within `distance` of the loop; also for one without area. Empty for no points.
  [[nodiscard]] static TVPolyline2D OffsetOutline(const TVPolyline2D& loop, double distance,
                                                  TJoinType join = TJoinType::Round);
};

/// The band of everything within `distance` of the segments as stored. For a closed polyline it has a hole.
[[nodiscard]] TVPolyline2DList ThickenOpenPoly(const TVPolyline2D& polyline, double distance);

}  // namespace sheetnest
