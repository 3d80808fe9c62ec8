/*
 * Checks the routines that thin out or wrap point lists, mostly by comparing them with GEOS on
 * random outlines. Simplifiers must stay within their tolerance, hulls and circles must be tight,
 * and the two profilers may err in one direction: TDiscRoller outwards, TPolyInterProfile inwards.
 * Rolled and Profiled run these through the same sequence of construction, Process and Result.
 */
#include "platform/algorithms/simplify.h"

#include <gtest/gtest.h>

#include "platform/algorithms/convex_hull.h"
#include "platform/algorithms/profiler.h"
#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

TVPolyline2D Rolled(const TVPolyline2D& outline) {
  TDiscRoller roller(outline);
  roller.Process();
  return roller.Result();
}

TVPolyline2D Profiled(const TVPolyline2D& hole) {
  TPolyInterProfile profile(hole);
  profile.Process();
  return profile.Result();
}

TEST(Simplify, StaysWithinTheToleranceAndKeepsATriangle) {
  const TVPolyline2D fine = TRandomOutlines(3).BentStar(Org2D, 50, 10).Sample(1e-4);
  const TVPolyline2D coarse = DPSimplify(fine, 0.05);
  EXPECT_LT(coarse.size(), fine.size() / 5);
  EXPECT_LE(TGeosShape::Line(coarse).HausdorffDistance(TGeosShape::Line(fine)), 0.05);
  // The tolerance is far larger than the outline, yet three corners and the repeated first point
  // must remain, or the loop would lose its area.
  EXPECT_EQ(DPSimplify(fine, 1000).size(), 4U);
}

TEST(Simplify, OptimizerKeepsTurningPointsAndGentleCurves) {
  TVPolyline2D path{{0, 0}, {4, 0}, {4, 0}, {10, 0}, {5, 0}, {20, 0}, {20, 1}, {20, 3}};
  TVPolylineOptimizer::Simplify(path, 1e-5);
  // The repeated point and those on the way along a straight run go. (10, 0) and (5, 0) lie on the
  // same line but stay, because the path turns back there.
  EXPECT_EQ(path, (TVPolyline2D{{0, 0}, {10, 0}, {5, 0}, {20, 0}, {20, 3}}));

  // The arc rises 0.05 * 100 / 2 = 2.5 above its chord, though each sampled point is almost in
  // line with its neighbours. Dropping points on that local test alone would flatten the whole
  // arc.
  const TVPolyline2D arc = TLABPolyline{TLABSegline::FromBulge({0, 0}, {100, 0}, 0.05)}.Sample(1e-5);
  path = arc;
  TVPolylineOptimizer::Simplify(path, 0.01);
  EXPECT_LE(TGeosShape::Line(path).HausdorffDistance(TGeosShape::Line(arc)), 0.01);
}

TEST(Simplify, GetMaxTakesTheLargestLobe) {
  // The right lobe has a base of 6 and a height of 3, so 9; the left one has 1. They run in
  // opposite senses, and the larger is returned with a positive area although it is given
  // clockwise.
  EXPECT_DOUBLE_EQ(SimplifyAndGetMax({{0, 0}, {3, 3}, {3, -3}, {0, 0}, {-1, 1}, {-1, -1}}).value().Area(), 9);
  // A line out and back encloses nothing, so there is no lobe to return.
  EXPECT_FALSE(SimplifyAndGetMax({{0, 0}, {3, 3}, {0, 0}}));
}

TEST(ConvexHull, HullAndSmallestCircleAreTight) {
  TRandomOutlines random(4);
  for (int round = 0; round < 30; ++round) {
    const TVPolyline2D points = random.Star({5000, -70}, 40, 4 + round);
    EXPECT_NEAR(TConvexHullCalculator::CalcConvexHull(points).Area(), TGeosShape::Line(points).ConvexHull().Area(),
                1e-6);
    // The smallest circle is the one whose rim points surround its centre.
    const TCircle2D circle = TPointsBasicAlgo::FindMinCircle(points);
    TVPolyline2D rim;
    for (const TPoint2D p : points) {
      ASSERT_LE(p.DistanceTo(circle.Center), circle.Radius + kCoincidence);
      if (FloatEquals(p.DistanceTo(circle.Center), circle.Radius)) rim.push_back(p);
    }
    EXPECT_LE(TGeosShape::Line(rim).ConvexHull().Distance(TGeosShape::Point(circle.Center)), kCoincidence);
  }
}

TEST(Profiler, ThinsTowardsTheScrapOnly) {
  TRandomOutlines random(5);
  for (const double size : {0.01, 3.0, 200.0}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", round " << round);
      // The sampling is finer for small outlines, 1e-6 at size 0.01, and is capped at 0.001 for
      // the largest.
      TVPolyline2D loop = random.BentStar(Org2D, size, 12).Sample(std::min(size * 1e-4, 0.001));
      // Both senses are tried, since neither profiler may depend on the direction of its input.
      loop.SetIsClockwise(round % 2 == 0);
      const TGeosShape exact = TGeosShape::Polygon(loop);
      const TVPolyline2D outer = Rolled(loop);
      const TVPolyline2D hole = Profiled(loop);
      // The outer profile may not cut into the part, and the hull limits how far it may swell; the
      // profile of a hole may not grow beyond the hole.
      EXPECT_TRUE(TGeosShape::Polygon(outer).Covers(exact, 2e-5));
      EXPECT_TRUE(exact.ConvexHull().Covers(TGeosShape::Polygon(outer), 0.021));
      EXPECT_TRUE(exact.Covers(TGeosShape::Polygon(hole), 1e-8));
      // The loss allowed is a strip 0.02 wide along the contour.
      EXPECT_GT(hole.AreaAbs(), loop.AreaAbs() - 0.02 * loop.Length());
      EXPECT_LT(outer.size(), loop.size());
      EXPECT_LT(hole.size(), loop.size());
    }
  }
}

TEST(Profiler, LeavesPlainPolygonsAlone) {
  const TVPolyline2DList plain{TVPolyline2D::FromRect({0, 0, 100, 0.3}),
                               {{0, 0}, {50, 0}, {50, 10}, {10, 10}, {10, 40}, {0, 40}, {0, 0}},
                               {{0, 0}, {40, 0}, {40, 30}, {25, 30}, {20, 5}, {15, 30}, {0, 30}, {0, 0}}};
  for (TVPolyline2D loop : plain) {
    for (const double angle : {0.0, 0.3}) {
      // The loop is a copy that keeps its rotation, so the second pass checks it at 0.3.
      loop.Rotate(angle);
      EXPECT_EQ(Rolled(loop), loop);
      EXPECT_EQ(Profiled(loop), loop);
    }
  }
}

TEST(Profiler, ClosesASlitAndHandsOverThePocket) {
  // The pocket of 20 by 20 opens through a slit 10 long. Left open at a width of 0.2, the slit
  // would take 2 from the area of 1600, more than the allowance of 1; a width of 0 makes its two
  // sides coincide.
  for (const double slit : {0.2, 0.0}) {
    TDiscRoller roller({{0, 0},
                        {20, 0},
                        {20, 10},
                        {10, 10},
                        {10, 30},
                        {30, 30},
                        {30, 10},
                        {20 + slit, 10},
                        {20 + slit, 0},
                        {40, 0},
                        {40, 40},
                        {0, 40}});
    roller.Process();
    EXPECT_NEAR(roller.Result().Area(), 1600, 1);
    ASSERT_EQ(roller.Pieces().size(), 1U);
    EXPECT_NEAR(roller.Pieces().front().AreaAbs(), 400, 0.01);
  }
}

}  // namespace
}  // namespace sheetnest
