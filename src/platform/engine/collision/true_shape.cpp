/*
 * Answers whether two placed shapes overlap or come nearer than a gap. The constructor shrinks the
 * polygons slightly and builds for each loop a binary tree of stretches. Collide maps the second
 * shape into the first one's coordinates and tries the polygon pairs, descending two trees at once
 * where their chords come near.
 */
#include "platform/engine/collision/true_shape.h"

#include <algorithm>
#include <utility>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/convex_hull.h"

namespace sheetnest {
namespace {

TVHPolygonList SampleClosely(const TLABHPolygonList& contours) {
  TVHPolygonList polygons;
  for (const TLABHPolygon& exact : contours) {
    TVHPolygon& polygon = polygons.emplace_back();
    for (const TLABPolyline& loop : exact) polygon.push_back(loop.Sample(kTrueShapeSagitta));
  }
  return polygons;
}

// Measures to the segment and not to its endless line, as t is kept within 0 to 1. From (13, 4) to
// the segment (0, 0)-(10, 0), t is 1.3, becomes 1 and gives 9 + 16 = 25.
double SquaredDistance(TPoint2D p, const TLine2D& line) {
  const TPoint2D along = line.Vector();
  const double length_sqr = along.MagSqr();
  const double t = length_sqr > 0 ? std::clamp((p - line.StartPoint).DotMul(along) / length_sqr, 0.0, 1.0) : 0;
  return (p - line.EvalPoint(t)).MagSqr();
}

// An end exactly on the line gives a product of 0 and so false; AreWithin finds such a touch by
// distance.
bool Straddles(const TLine2D& line, const TLine2D& other) {
  const TPoint2D along = line.Vector();
  return along.CrossMul(other.StartPoint - line.StartPoint) * along.CrossMul(other.EndPoint - line.StartPoint) < 0;
}

bool AreWithin(const TLine2D& a, const TLine2D& b, double reach) {
  if (!a.GetBound().IntersectWith(b.GetBound(), reach)) return false;
  // Segments that cross have distance 0 though all four ends may be far away. Otherwise the
  // shortest distance starts at one of the ends, so four measurements are enough.
  if (Straddles(a, b) && Straddles(b, a)) return true;
  return std::min({SquaredDistance(a.StartPoint, b), SquaredDistance(a.EndPoint, b), SquaredDistance(b.StartPoint, a),
                   SquaredDistance(b.EndPoint, a)}) <= reach * reach;
}

}  // namespace

/// Works in the coordinates of the first shape.
class TTrueShape::TPairTest {
 public:
  TPairTest(const TMatrix2D& b_to_a, double gap) : FBToA(b_to_a), FGap(gap) {}

  [[nodiscard]] bool Collide(const TPolygon& a, const TPolygon& b) const {
    if (AreNear(a.front(), b.front())) return true;
    // Outlines that stay apart may still lie one within the other, so both ways are tried. The
    // second needs the inverse matrix, since IsEmbedded works in the coordinates of the
    // surrounding polygon.
    return IsEmbedded(b.front(), a) || TPairTest(FBToA.Inverse(), FGap).IsEmbedded(a.front(), b);
  }

 private:
  /// Whether an outline that is clear of the polygon's own lies within the polygon, other than safely in a hole.
  [[nodiscard]] bool IsEmbedded(const TLoop& outline, const TPolygon& around) const {
    // One point speaks for the whole outline, because Collide has already found the two outlines
    // apart.
    const TPoint2D probe = FBToA.Apply(outline.Points.front());
    const auto holds_probe = [probe](const TLoop& loop) {
      return loop.Box.Contains(probe) && loop.Points.RelationWithPoint(probe) != TPointRelation::Outside;
    };
    if (!holds_probe(around.front())) return false;
    const auto hole = std::find_if(around.begin() + 1, around.end(), holds_probe);
    // Outside the holes the probe is in material. Within a hole the outline must still keep the
    // gap from the hole's edge.
    return hole == around.end() || AreNear(*hole, outline);
  }

  [[nodiscard]] bool AreNear(const TLoop& a, const TLoop& b, int a_index = 0, int b_index = 0) const {
    const TStretch& p = a.Stretches[a_index];
    const TStretch& q = b.Stretches[b_index];
    const TLine2D a_chord{a.Points[p.First], a.Points[p.Last]};
    const TLine2D b_chord{FBToA.Apply(b.Points[q.First]), FBToA.Apply(b.Points[q.Last])};
    // The points of a stretch lie within its radius of the chord, so adding both radii cannot
    // discard a pair that is near enough. With gap 5 and radii 3 and 1, chords up to 9 apart are
    // followed further.
    if (!AreWithin(a_chord, b_chord, FGap + p.Radius + q.Radius)) return false;
    if (p.Halves != 0 && (q.Halves == 0 || p.Radius >= q.Radius)) {
      return AreNear(a, b, p.Halves, b_index) || AreNear(a, b, p.Halves + 1, b_index);
    }
    // If q is a single edge here, p is one too, both radii are 0 and the test above was exact.
    return q.Halves == 0 || AreNear(a, b, a_index, q.Halves) || AreNear(a, b, a_index, q.Halves + 1);
  }

  TMatrix2D FBToA;
  double FGap;
};

TTrueShape::TTrueShape(const TLABHPolygonList& contours) : TTrueShape(SampleClosely(contours)) {}

TTrueShape::TTrueShape(const TVHPolygonList& polygons) {
  TVPolyline2D outline_points;
  for (TVHPolygon polygon : polygons) {
    if (polygon.empty()) continue;
    polygon.SetIsClockwise(false);
    for (TVHPolygon& core : OffsetPolygons(polygon, -kTrueShapeSlack, TJoinType::Miter)) {
      // Must come before the loop below, which moves the points away. Holes cannot widen the hull.
      outline_points.insert(outline_points.end(), core.front().begin(), core.front().end());
      TPolygon& loops = FPolygons.emplace_back();
      for (TVPolyline2D& loop : core) loops.push_back(MakeLoop(std::move(loop)));
    }
  }
  if (!outline_points.empty()) FHull = TConvexHullCalculator::CalcConvexHull(outline_points);
}

TTrueShape::TLoop TTrueShape::MakeLoop(TVPolyline2D points) {
  points.Close();
  TLoop loop{.Box = points.GetBound()};
  // Halving down to single edges makes one stretch fewer than twice the edges; growing the list would leave up to as
  // many again unused, on every loop of every body.
  loop.Stretches.reserve(std::max(2 * points.LineCount() - 1, 1));
  // Four edges give {0, 4}, then {0, 2} and {2, 4}, then the four single edges: seven stretches,
  // with the two halves of a stretch side by side.
  loop.Stretches.push_back({0, points.LineCount()});
  for (std::size_t i = 0; i < loop.Stretches.size(); ++i) {
    const int first = loop.Stretches[i].First;
    const int last = loop.Stretches[i].Last;
    if (last - first < 2) continue;
    double furthest = 0;
    for (int k = first + 1; k < last; ++k) {
      furthest = std::max(furthest, SquaredDistance(points[k], {points[first], points[last]}));
    }
    loop.Stretches[i].Radius = std::sqrt(furthest);
    loop.Stretches[i].Halves = static_cast<int>(loop.Stretches.size());
    loop.Stretches.push_back({first, (first + last) / 2});
    loop.Stretches.push_back({(first + last) / 2, last});
  }
  loop.Points = std::move(points);
  return loop;
}

TRect2D TTrueShape::GetBound(const TMatrix2D& placement) const {
  TRect2D box;
  for (const TPoint2D point : FHull) box.Extend(placement.Apply(point));
  return box;
}

bool TTrueShape::Collide(const TTrueShape& a, const TMatrix2D& a_placement, const TTrueShape& b,
                         const TMatrix2D& b_placement, double gap) {
  // Carries b onto the sheet and back through a's placement. Shapes that share an edge have cores
  // 0.004 apart, twice the slack.
  const TPairTest test(TMatrix2D(b_placement).Multiply(a_placement.Inverse()), std::max(gap, kCoincidence));
  for (const TPolygon& first : a.FPolygons) {
    for (const TPolygon& second : b.FPolygons) {
      if (test.Collide(first, second)) return true;
    }
  }
  return false;
}

}  // namespace sheetnest
