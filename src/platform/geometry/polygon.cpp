/*
 * Answers area, bounds, direction and point location for a shape with holes and for lists of such
 * shapes. Position alone marks the outer loop: the code compares a loop's address with data(), so
 * reordering the loops changes the shape. The list methods add up or merge what each polygon
 * reports and do not look for overlaps, so a region covered twice counts twice in the area.
 */
#include "platform/geometry/polygon.h"

namespace sheetnest {

double TVHPolygon::Area() const {
  double area = 0;
  // A 10 by 10 outer loop with a 2 by 2 hole gives 100 - 4 = 96.
  for (const TVPolyline2D& loop : *this) area += &loop == data() ? loop.AreaAbs() : -loop.AreaAbs();
  return area;
}

// The qualified name reaches the free function; unqualified, the lookup would stop at this member.
TRect2D TVHPolygon::GetBound() const { return sheetnest::GetBound(*this); }

void TVHPolygon::SetIsClockwise(bool clockwise) {
  for (TVPolyline2D& loop : *this) loop.SetIsClockwise(&loop == data() ? clockwise : !clockwise);
}

TPointRelation TVHPolygon::RelationWithPoint(TPoint2D p, double tol) const {
  if (empty()) return TPointRelation::Outside;
  const TPointRelation to_outer = front().RelationWithPoint(p, tol);
  if (to_outer != TPointRelation::Inside) return to_outer;
  for (auto hole = begin() + 1; hole != end(); ++hole) {
    const TPointRelation to_hole = hole->RelationWithPoint(p, tol);
    if (to_hole == TPointRelation::OnBoundary) return to_hole;
    // The rim of a hole was dealt with just before, so only its open interior counts as outside.
    if (to_hole == TPointRelation::Inside) return TPointRelation::Outside;
  }
  return TPointRelation::Inside;
}

bool TVHPolygon::IsEqualTo(const TVHPolygon& other, double tol) const {
  return std::ranges::equal(*this, other, [tol](const TVPolyline2D& a, const TVPolyline2D& b) {
    return std::ranges::equal(a, b, [tol](TPoint2D p, TPoint2D q) { return p.Equals(q, tol); });
  });
}

void TVHPolygon::Transform(const TMatrix2D& matrix) {
  for (TVPolyline2D& loop : *this) loop.Transform(matrix);
}

double TVHPolygonList::Area() const {
  double area = 0;
  for (const TVHPolygon& polygon : *this) area += polygon.Area();
  return area;
}

TRect2D TVHPolygonList::GetBound() const {
  TRect2D box;
  for (const TVHPolygon& polygon : *this) box.Extend(polygon.GetBound());
  return box;
}

void TVHPolygonList::SetIsClockwise(bool clockwise) {
  for (TVHPolygon& polygon : *this) polygon.SetIsClockwise(clockwise);
}

TPointRelation TVHPolygonList::RelationWithPoint(TPoint2D p, double tol) const {
  TPointRelation result = TPointRelation::Outside;
  for (const TVHPolygon& polygon : *this) {
    const TPointRelation relation = polygon.RelationWithPoint(p, tol);
    if (relation == TPointRelation::Inside) return relation;
    // A boundary hit is only remembered, because a later polygon may still have the point inside.
    if (relation == TPointRelation::OnBoundary) result = relation;
  }
  return result;
}

void TVHPolygonList::Transform(const TMatrix2D& matrix) {
  for (TVHPolygon& polygon : *this) polygon.Transform(matrix);
}

TVPolyline2DList TVHPolygonList::Loops() const {
  TVPolyline2DList loops;
  for (const TVHPolygon& polygon : *this) loops.insert(loops.end(), polygon.begin(), polygon.end());
  return loops;
}

}  // namespace sheetnest
