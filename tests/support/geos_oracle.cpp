/*
 * Wraps the GEOS C library as an independent reference for areas, lengths, distances and set
 * operations on polygons and lines. Points are copied into GEOS geometries, each operation returns
 * a new TGeosShape that owns its result, and Faces copies polygons back out. Calls go through a
 * context kept for each thread, whose error handler stores the message that Check throws when a
 * result signals failure.
 */
#include "support/geos_oracle.h"

#define GEOS_USE_ONLY_R_API
#include <algorithm>
#include <stdexcept>
#include <string>

#include <geos_c.h>

namespace sheetnest {
namespace {

// Segments for a quarter circle, so 1024 for a full one. The chords stay within r * (1 - cos(pi /
// 1024)) of the arc, about 0.0005 at a radius of 100.
constexpr int kQuadrantSegments = 256;
// The Hausdorff measure splits each segment into pieces of this share of its length, here eight,
// and compares at their ends too.
constexpr double kProbeFraction = 0.125;

struct TContext {
  TContext() {
    const auto keep = [](const char* text, void* error) { *static_cast<std::string*>(error) = text; };
    // GEOS keeps the address of LastError, so a context must stay where it was built; Context
    // makes it in place, once for each thread.
    GEOSContext_setErrorMessageHandler_r(Handle.get(), keep, &LastError);
  }

  // Shared, because each geometry's deleter holds a copy: the handle is finished after the last
  // geometry made with it is gone.
  std::shared_ptr<GEOSContextHandle_HS> Handle{GEOS_init_r(), GEOS_finish_r};
  std::string LastError;
};

TContext& Context() {
  thread_local TContext context;
  return context;
}

GEOSContextHandle_t Geos() { return Context().Handle.get(); }

void Check(bool succeeded) {
  if (!succeeded) throw std::runtime_error("GEOS: " + Context().LastError);
}

// GEOS predicates return a char: 0 for no, 1 for yes and 2 for an exception. Taken as a bool, the
// 2 would pass for a yes.
bool Answer(char predicate) {
  Check(predicate == 0 || predicate == 1);
  return predicate == 1;
}

// For the GEOS functions that write their result through a last pointer argument and return 1 on
// success, 0 on an exception.
template <class Function, class... Arguments>
double Measure(Function function, Arguments... arguments) {
  double value = 0;
  Check(function(Geos(), arguments..., &value) == 1);
  return value;
}

// The caller hands the sequence on to a GEOS constructor, which takes ownership of it.
GEOSCoordSequence* MakeSequence(const TVPolyline2D& points) {
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(Geos(), points.size(), 2);
  for (unsigned i = 0; i < points.size(); ++i) GEOSCoordSeq_setXY_r(Geos(), sequence, i, points[i].X, points[i].Y);
  return sequence;
}

GEOSGeometry* MakeRing(TVPolyline2D loop) {
  // GEOS wants the last point of a ring to be identical to the first. An end that merely Equals
  // the start is removed and an exact copy put in its place, so open and closed loops both work:
  // three corners give four points. An empty loop stays an empty ring.
  if (loop.size() > 1 && loop.front().Equals(loop.back())) loop.pop_back();
  if (!loop.empty()) loop.push_back(loop.front());
  GEOSGeometry* ring = GEOSGeom_createLinearRing_r(Geos(), MakeSequence(loop));
  Check(ring != nullptr);
  return ring;
}

// Copies the points and leaves the ring alone, since it belongs to its polygon. The loop comes
// back closed, with its first point repeated at the end.
TVPolyline2D ReadRing(const GEOSGeometry* ring) {
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(Geos(), ring);
  TVPolyline2D loop(GEOSGeomGetNumPoints_r(Geos(), ring));
  for (unsigned i = 0; i < loop.size(); ++i) GEOSCoordSeq_getXY_r(Geos(), sequence, i, &loop[i].X, &loop[i].Y);
  return loop;
}

TVHPolygon ReadPolygon(const GEOSGeometry* geometry) {
  TVHPolygon polygon;
  polygon.push_back(ReadRing(GEOSGetExteriorRing_r(Geos(), geometry)));
  for (int i = 0; i < GEOSGetNumInteriorRings_r(Geos(), geometry); ++i) {
    polygon.push_back(ReadRing(GEOSGetInteriorRingN_r(Geos(), geometry, i)));
  }
  return polygon;
}

}  // namespace

TGeosShape::TGeosShape(GEOSGeom_t* owned) {
  // GEOS signals a failed construction or operation with null, so this one test covers the methods
  // here that pass a GEOS result straight in.
  Check(owned != nullptr);
  FGeometry.reset(owned, [handle = Context().Handle](GEOSGeometry* gone) { GEOSGeom_destroy_r(handle.get(), gone); });
}

TGeosShape TGeosShape::Point(TPoint2D point) {
  return TGeosShape(GEOSGeom_createPointFromXY_r(Geos(), point.X, point.Y));
}

TGeosShape TGeosShape::Line(const TVPolyline2D& polyline) {
  return TGeosShape(GEOSGeom_createLineString_r(Geos(), MakeSequence(polyline)));
}

TGeosShape TGeosShape::Lines(const TVPolyline2DList& polylines) {
  std::vector<GEOSGeometry*> lines;
  for (const TVPolyline2D& polyline : polylines) {
    // GEOS refuses a line of a single point, so strokes that short are left out. The collection
    // takes ownership of the lines, but not of the array that lists them.
    if (polyline.size() > 1) lines.push_back(GEOSGeom_createLineString_r(Geos(), MakeSequence(polyline)));
  }
  return TGeosShape(GEOSGeom_createCollection_r(Geos(), GEOS_MULTILINESTRING, lines.data(), lines.size()));
}

TGeosShape TGeosShape::Polygon(const TVPolyline2D& loop) {
  return TGeosShape(GEOSGeom_createPolygon_r(Geos(), MakeRing(loop), nullptr, 0));
}

TGeosShape TGeosShape::Polygon(const TVHPolygon& polygon) {
  if (polygon.empty()) return Polygon(TVPolyline2D());
  std::vector<GEOSGeometry*> rings;
  for (const TVPolyline2D& loop : polygon) rings.push_back(MakeRing(loop));
  // The first loop is the outer ring and the rest are holes. The polygon takes over all the rings.
  return TGeosShape(GEOSGeom_createPolygon_r(Geos(), rings.front(), rings.data() + 1, rings.size() - 1));
}

TGeosShape TGeosShape::Polygons(const TVHPolygonList& polygons) {
  TGeosShape all = Polygon(TVPolyline2D());
  for (const TVHPolygon& polygon : polygons) all = all.Union(Polygon(polygon));
  return all;
}

// Fills by the even-odd rule, whatever the direction of the loops. A square of side 10 with one of
// side 4 inside gives 100 - 16 = 84; a third of side 2 inside that adds 4 again, making 88.
TGeosShape TGeosShape::Region(const TVPolyline2DList& loops) {
  TGeosShape region = Polygon(TVPolyline2D());
  for (const TVPolyline2D& loop : loops) {
    const TGeosShape polygon = Polygon(loop);
    // The symmetric difference needs valid polygons, so a loop that crosses itself is first
    // rebuilt by a buffer of zero.
    const TGeosShape filled = polygon.IsValid() ? polygon : polygon.Buffer(0);
    region = TGeosShape(GEOSSymDifference_r(Geos(), region.FGeometry.get(), filled.FGeometry.get()));
  }
  return region;
}

bool TGeosShape::IsEmpty() const { return Answer(GEOSisEmpty_r(Geos(), FGeometry.get())); }

bool TGeosShape::IsValid() const { return Answer(GEOSisValid_r(Geos(), FGeometry.get())); }

double TGeosShape::Area() const { return Measure(GEOSArea_r, FGeometry.get()); }

double TGeosShape::Length() const { return Measure(GEOSLength_r, FGeometry.get()); }

// Counts stretches that lie on each other once: lines from 0 to 10 and from 5 to 15 on the x axis
// have a Length of 20 but a UnionLength of 15.
double TGeosShape::UnionLength(double grid) const { return Noded(grid).Length(); }

double TGeosShape::Distance(const TGeosShape& other) const {
  return Measure(GEOSDistance_r, FGeometry.get(), other.FGeometry.get());
}

double TGeosShape::HausdorffDistance(const TGeosShape& other) const {
  return Measure(GEOSHausdorffDistanceDensify_r, FGeometry.get(), other.FGeometry.get(), kProbeFraction);
}

double TGeosShape::OverlapArea(const TGeosShape& other) const { return Intersection(other).Area(); }

bool TGeosShape::Covers(const TGeosShape& other, double tol) const {
  // Decided here because GEOS does not count an empty geometry as covered.
  if (other.IsEmpty()) return true;
  // A positive tolerance widens this shape first, so the other may stick out by about that much.
  // Zero or less asks for exact cover.
  const TGeosShape cover = tol > 0 ? Buffer(tol) : *this;
  return Answer(GEOSCovers_r(Geos(), cover.FGeometry.get(), other.FGeometry.get()));
}

TGeosShape TGeosShape::Buffer(double distance) const {
  return TGeosShape(GEOSBuffer_r(Geos(), FGeometry.get(), distance, kQuadrantSegments));
}

TGeosShape TGeosShape::Boundary() const { return TGeosShape(GEOSBoundary_r(Geos(), FGeometry.get())); }

TGeosShape TGeosShape::ConvexHull() const { return TGeosShape(GEOSConvexHull_r(Geos(), FGeometry.get())); }

TGeosShape TGeosShape::Union(const TGeosShape& other) const {
  return TGeosShape(GEOSUnion_r(Geos(), FGeometry.get(), other.FGeometry.get()));
}

TGeosShape TGeosShape::Intersection(const TGeosShape& other) const {
  return TGeosShape(GEOSIntersection_r(Geos(), FGeometry.get(), other.FGeometry.get()));
}

TGeosShape TGeosShape::Difference(const TGeosShape& other) const {
  return TGeosShape(GEOSDifference_r(Geos(), FGeometry.get(), other.FGeometry.get()));
}

TVHPolygonList TGeosShape::Faces(double grid) const {
  // Polygonizing joins lines just at their end points, so they must first be split wherever they
  // cross.
  const TGeosShape noded = Noded(grid);
  const GEOSGeometry* lines = noded.FGeometry.get();
  const TGeosShape collection(GEOSPolygonize_r(Geos(), &lines, 1));
  std::vector<const GEOSGeometry*> found;
  for (int i = 0; i < GEOSGetNumGeometries_r(Geos(), collection.FGeometry.get()); ++i) {
    // These pointers still belong to the collection, which has to live until ReadPolygon has
    // copied them.
    found.push_back(GEOSGetGeometryN_r(Geos(), collection.FGeometry.get(), i));
  }
  // Largest first: a square of side 10 cut by a line at x = 3 gives the face of 70, then that of
  // 30. Faces of equal area keep the order GEOS gave them.
  std::ranges::stable_sort(found, std::greater(), [](const GEOSGeometry* face) { return Measure(GEOSArea_r, face); });
  TVHPolygonList faces;
  for (const GEOSGeometry* face : found) faces.push_back(ReadPolygon(face));
  return faces;
}

// A union of the shape with itself, which splits lines at crossings, merges doubled stretches and
// rounds the points to the grid. A grid of 0 keeps full floating precision.
TGeosShape TGeosShape::Noded(double grid) const {
  return TGeosShape(GEOSUnaryUnionPrec_r(Geos(), FGeometry.get(), grid));
}

}  // namespace sheetnest
