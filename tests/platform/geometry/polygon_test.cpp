/*
 * Checks area, centre, crossings and containment of outlines and nested polygons. Small shapes
 * have answers worked out by hand, while random ones on a coarse grid are judged by GEOS. The
 * random rounds share one TPathDice, so what a round draws depends on the rounds before it.
 */
#include "support/geos_oracle.h"
#include "support/path_cases.h"

namespace sheetnest {
namespace {

TEST(Polyline, ATinyLoopFarOutKeepsItsAreaAndCentre) {
  // The legs are 0.03 long, so the area is 0.03 * 0.03 / 2 = 4.5e-4. Products of the raw
  // coordinates come near 9e8, where a double resolves about 1e-7, far too coarse for the
  // tolerance of 1e-11.
  const TVPolyline2D triangle{{600000, 1500}, {600000.03, 1500}, {600000, 1500.03}};
  EXPECT_NEAR(triangle.Area(), 4.5e-4, 1e-11);
  EXPECT_TRUE(SamePoint(triangle.GetGravityCenter(), {600000.01, 1500.01}, 1e-9));
}

TEST(Polyline, CrossingsAgreeWithGeosOnAGridFullOfTouchesAndOverlaps) {
  TPathDice dice(4);
  const auto scribble = [&](int count) {
    TVPolyline2D points;
    while (std::ssize(points) < count) {
      const TPoint2D p{std::floor(dice.Between(0, 7)), std::floor(dice.Between(0, 7))};
      if (std::ranges::find(points, p) == points.end()) points.push_back(p);
    }
    return points;
  };
  for (int round = 0; round < 500; ++round) {
    const TVPolyline2D a = scribble(3);
    const TVPolyline2D b = scribble(2);
    // A distance of zero covers touching and overlapping too, so both count as crossing.
    const bool meet = TGeosShape::Line(a).Distance(TGeosShape::Line(b)) < 1e-9;
    ASSERT_EQ(a.IsCrossWith(b), meet) << round;
    ASSERT_EQ(a.CrossWith(b).empty(), !meet) << round;
    TVPolyline2D loop = scribble(5);
    loop.Close();
    ASSERT_EQ(loop.IsSelfIntersect(), !TGeosShape::Polygon(loop).IsValid()) << round;
  }
}

TEST(Polyline, RepeatedPointsAreNoSelfIntersection) {
  // One repeat is exact, the other is 1e-7 off the closing point.
  TVPolyline2D square{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1e-7}, {0, 0}};
  EXPECT_FALSE(square.IsSelfIntersect());
  square.RemoveRepeatedPoints();
  EXPECT_EQ(square, TVPolyline2D::FromRect({0, 0, 1, 1}));
}

TEST(Polygon, HolesAreOutsideAndIslandsInThemInside) {
  TVHPolygonList frame{{TVPolyline2D::FromRect({0, 0, 10, 10}), TVPolyline2D::FromRect({2, 2, 8, 8})},
                       {TVPolyline2D::FromRect({4, 4, 6, 6})}};
  // The outer square gives 100, the hole takes 36 and the island returns 4.
  EXPECT_DOUBLE_EQ(frame.Area(), 68);
  EXPECT_EQ(frame.RelationWithPoint({1, 2}), TPointRelation::Inside);
  EXPECT_EQ(frame.RelationWithPoint({2, 5}), TPointRelation::OnBoundary);
  EXPECT_EQ(frame.RelationWithPoint({3, 4}), TPointRelation::Outside);
  EXPECT_EQ(frame.RelationWithPoint({5, 5}), TPointRelation::Inside);
  frame.SetIsClockwise(true);
  EXPECT_TRUE(frame[0][0].IsClockwise());
  EXPECT_FALSE(frame[0][1].IsClockwise());
  EXPECT_DOUBLE_EQ(frame.Area(), 68);
}

}  // namespace
}  // namespace sheetnest
