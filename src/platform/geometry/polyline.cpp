/*
 * Measures chains of points, locates points against them and finds where they cross. Area, gravity
 * centre and point location treat the chain as a closed loop, whereas length, nearest point and
 * crossings use the stored segments alone. The crossing queries share one path: ChainOf makes a
 * box for each segment, AnyPair hands index pairs to a callback, and the callback runs the exact
 * segment test through ContactOf.
 */
#include "platform/geometry/polyline.h"

#include "platform/geometry/box_chain.h"
#include "platform/geometry/track.h"

namespace sheetnest {
namespace {

// Box i belongs to segment i, so the indices the chain hands back can go straight to Line(). A
// single point gives no boxes.
TBoxChain ChainOf(const TVPolyline2D& polyline) {
  std::vector<TRect2D> boxes(polyline.LineCount());
  for (int i = 0; i < polyline.LineCount(); ++i) boxes[i] = polyline.Line(i).GetBound();
  return TBoxChain(boxes);
}

TLine2D::TContact ContactOf(const TLine2D& a, const TLine2D& b, double tol) {
  return a.RelationWithSegLine(b, tol, DefTol.EqualVector);
}

bool Meet(const TLine2D& a, const TLine2D& b, double tol) {
  return ContactOf(a, b, tol).Relation != TLine2D::TRelation::Apart;
}

}  // namespace

TVPolyline2D TVPolyline2D::FromRect(const TRect2D& rect) {
  if (!rect.IsValid()) return {};
  return {rect.MinPoint(), {rect.XMax, rect.YMin}, rect.MaxPoint(), {rect.XMin, rect.YMax}, rect.MinPoint()};
}

double TVPolyline2D::Length() const {
  double length = 0;
  for (int i = 0; i < LineCount(); ++i) length += Line(i).Length();
  return length;
}

TRect2D TVPolyline2D::GetBound() const {
  TRect2D box;
  for (const TPoint2D p : *this) box.Extend(p);
  return box;
}

bool TVPolyline2D::IsClosed(double tol) const { return size() > 1 && front().Equals(back(), tol); }

void TVPolyline2D::Close() {
  if (!empty() && !IsClosed()) push_back(front());
}

void TVPolyline2D::RemoveRepeatedPoints(double tol) {
  if (empty()) return;
  // Saved before the erase, since std::unique keeps the first point of a run and may drop the true
  // end.
  const TPoint2D last = back();
  erase(std::unique(begin(), end(), [tol](TPoint2D a, TPoint2D b) { return a.Equals(b, tol); }), end());
  // The true end stays, so that a closed polyline remains closed.
  if (size() > 1) back() = last;
}

void TVPolyline2D::Reverse() { std::reverse(begin(), end()); }

void TVPolyline2D::Transform(const TMatrix2D& matrix) {
  for (TPoint2D& p : *this) p = matrix.Apply(p);
}

void TVPolyline2D::Translate(TPoint2D by) {
  for (TPoint2D& p : *this) p += by;
}

void TVPolyline2D::Rotate(double angle) { Transform(TMatrix2D().Rotate(angle)); }

double TVPolyline2D::Area() const {
  // Reckoned from the first point: from the origin, a small loop far out would drown in rounding.
  double twice = 0;
  // Sums a fan of triangles around the first point. The closing edge adds nothing, so a repeated
  // first point makes no difference. The unit square from (0, 0) gives 1 + 1 = 2, hence an area of
  // 1.
  for (std::size_t i = 2; i < size(); ++i) twice += ((*this)[i - 1] - front()).CrossMul((*this)[i] - front());
  return twice / 2;
}

void TVPolyline2D::SetIsClockwise(bool clockwise) {
  // A loop without area has no direction and is left as it is.
  if (clockwise ? Area() > 0 : Area() < 0) Reverse();
}

TPoint2D TVPolyline2D::GetGravityCenter() const {
  if (empty()) return Org2D;
  const double area = Area();
  // A loop this thin for its length would make the division below blow up, so the centre of its
  // box stands in.
  if (std::abs(area) <= kCoincidence * Length()) return GetBound().Center();
  TPoint2D moment;
  for (std::size_t i = 2; i < size(); ++i) {
    const TPoint2D a = (*this)[i - 1] - front();
    const TPoint2D b = (*this)[i] - front();
    moment += (a + b) * a.CrossMul(b);
  }
  // Each triangle has its centroid at (a + b) / 3 and an area of half the cross product; together
  // with the division by the total area this gives the factor 6.
  return front() + moment / (6 * area);
}

TPointRelation TVPolyline2D::RelationWithPoint(TPoint2D p, double tol) const {
  if (empty()) return TPointRelation::Outside;
  int winding = 0;
  // Starting from the last point brings in the closing edge of a loop that does not repeat its
  // first point.
  TPoint2D from = back();
  for (const TPoint2D to : *this) {
    const TLine2D edge{from, to};
    if (edge.GetBound().Contains(p, tol) && edge.IsOn(p, tol)) return TPointRelation::OnBoundary;
    // A vertex level with the point counts as below it, so the two edges there are never both counted.
    const bool rises = to.Y > p.Y;
    // Counts the edges that cross the point's level to its right: a rising edge has the point on
    // its left, a falling one on its right. The result is the winding number, so either direction
    // of the loop works and a region wound twice is still inside.
    if ((from.Y > p.Y) != rises && (edge.Vector().CrossMul(p - from) > 0) == rises) winding += rises ? 1 : -1;
    from = to;
  }
  return winding != 0 ? TPointRelation::Inside : TPointRelation::Outside;
}

TClosestPoint TVPolyline2D::GetClosedPointTo(TPoint2D p) const {
  if (empty()) return {Org2D, 0, std::numeric_limits<double>::infinity()};
  TClosestPoint best{front(), 0, front().DistanceTo(p)};
  for (int i = 0; i < LineCount(); ++i) {
    const TClosestPoint foot = Line(i).GetClosedPointTo(p);
    // A foot a quarter of the way along segment 2 gets the parameter 2.25. The strict comparison
    // keeps the earliest of several equally near points.
    if (foot.Distance < best.Distance) best = {foot.Point, i + foot.Param, foot.Distance};
  }
  return best;
}

std::vector<TPoint2D> TVPolyline2D::CrossWith(const TVPolyline2D& other, double tol) const {
  std::vector<TIntersectPoint2D> hits;
  ChainOf(*this).AnyPair(ChainOf(other), tol, [&](int i, int j) {
    const TLine2D::TContact contact = ContactOf(Line(i), other.Line(j), tol);
    if (contact.Relation == TLine2D::TRelation::Apart) return false;
    // Both contact points go in without a test for equality; SortAndMergeHits deals with repeats.
    // Returning false afterwards keeps the search going through the remaining pairs.
    for (const TPoint2D p : {contact.A, contact.B}) hits.push_back({i + Line(i).ParamOfPoint(p), 0, p});
    return false;
  });
  SortAndMergeHits(hits, tol);
  std::vector<TPoint2D> points(hits.size());
  std::ranges::transform(hits, points.begin(), &TIntersectPoint2D::Point);
  return points;
}

bool TVPolyline2D::IsCrossWith(const TVPolyline2D& other, double tol) const {
  // Spares building the chains for polylines far apart, and also settles the empty case, as an
  // invalid box meets nothing.
  if (!GetBound().IntersectWith(other.GetBound(), tol)) return false;
  return ChainOf(*this).AnyPair(ChainOf(other), tol, [&](int i, int j) { return Meet(Line(i), other.Line(j), tol); });
}

bool TVPolyline2D::IsSelfIntersect(double tol) const {
  // A repeated point would part two neighbours.
  TVPolyline2D plain = *this;
  plain.RemoveRepeatedPoints(tol);
  // The first and last segments of a closed polyline are neighbours too. With the four segments of
  // a square the distance is 3, which excludes the pair 0 and 3. For an open one, 0 excludes
  // nothing further.
  const int seam_distance = plain.IsClosed(tol) ? plain.LineCount() - 1 : 0;
  const TBoxChain chain = ChainOf(plain);
  return chain.AnyPair(chain, tol, [&](int i, int j) {
    // The chain is searched against itself; asking for j - i > 1 drops a segment paired with
    // itself, direct neighbours and pairs in reverse order.
    return j - i > 1 && j - i != seam_distance && Meet(plain.Line(i), plain.Line(j), tol);
  });
}

TRect2D GetBound(const TVPolyline2DList& polylines) {
  TRect2D box;
  for (const TVPolyline2D& polyline : polylines) box.Extend(polyline.GetBound());
  return box;
}

}  // namespace sheetnest
