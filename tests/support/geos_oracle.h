#pragma once

#include <memory>

#include "platform/geometry/polygon.h"

struct GEOSGeom_t;

namespace sheetnest {

/// A region, a set of lines or a point as GEOS sees it: the tests' second opinion on geometry. It shares no code with
/// the platform's own. Shapes are immutable values; whatever GEOS refuses throws `std::runtime_error`.
class TGeosShape {
 public:
  [[nodiscard]] static TGeosShape Point(TPoint2D point);
  /// The segments as stored.
  [[nodiscard]] static TGeosShape Line(const TVPolyline2D& polyline);
  [[nodiscard]] static TGeosShape Lines(const TVPolyline2DList& polylines);
  // Loops may run either way and need not repeat their first point. They are taken as they are: see `IsValid`.
  [[nodiscard]] static TGeosShape Polygon(const TVPolyline2D& loop);
  [[nodiscard]] static TGeosShape Polygon(const TVHPolygon& polygon);
  /// The union of the polygons.
  [[nodiscard]] static TGeosShape Polygons(const TVHPolygonList& polygons);
  /// What lies inside an odd number of the loops, so outer loops and holes may come in any order.
  [[nodiscard]] static TGeosShape Region(const TVPolyline2DList& loops);

  [[nodiscard]] bool IsEmpty() const;
  /// False for a polygon whose loops cross or touch themselves.
  [[nodiscard]] bool IsValid() const;
  [[nodiscard]] double Area() const;
  /// Of lines, or of a region's boundary. A stretch that is there twice counts twice.
  [[nodiscard]] double Length() const;
  /// The length with every stretch counted once, after rounding to a grid of that step.
  [[nodiscard]] double UnionLength(double grid = kCoincidence) const;

  /// 0 when the two touch, overlap or lie in one another.
  [[nodiscard]] double Distance(const TGeosShape& other) const;
  /// Between lines or boundaries: how far a point of one can be from the other, probed at eighths of each segment.
  [[nodiscard]] double HausdorffDistance(const TGeosShape& other) const;
  [[nodiscard]] double OverlapArea(const TGeosShape& other) const;
  /// Whether no point of `other` lies further than `tol` outside this shape.
  [[nodiscard]] bool Covers(const TGeosShape& other, double tol = 0) const;

  /// Grown with round corners, in steps of about a third of a degree; a negative distance shrinks.
  [[nodiscard]] TGeosShape Buffer(double distance) const;
  [[nodiscard]] TGeosShape Boundary() const;
  [[nodiscard]] TGeosShape ConvexHull() const;
  [[nodiscard]] TGeosShape Union(const TGeosShape& other) const;
  [[nodiscard]] TGeosShape Intersection(const TGeosShape& other) const;
  [[nodiscard]] TGeosShape Difference(const TGeosShape& other) const;
  /// The faces that a set of lines encloses, the largest first, after rounding to a grid of that step. The inside of
  /// a face's hole is a face too.
  [[nodiscard]] TVHPolygonList Faces(double grid = kCoincidence) const;

 private:
  explicit TGeosShape(GEOSGeom_t* owned);
  [[nodiscard]] TGeosShape Noded(double grid) const;

  std::shared_ptr<GEOSGeom_t> FGeometry;
};

}  // namespace sheetnest
