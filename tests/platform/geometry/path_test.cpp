/*
 * Tests paths made of lines, arcs and Bezier segments against closed formulas, GEOS and finely
 * sampled polygons. Many checks repeat under each pose from Poses(), which transforms the path, so
 * results must follow the matrix and signed area must follow the pose's sense. Random loops come
 * from TPathDice with fixed seeds.
 */
#include "platform/geometry/path.h"

#include "support/geos_oracle.h"
#include "support/path_cases.h"

namespace sheetnest {
namespace {

// A closed counterclockwise loop of two straight sides and two half circles, since a bulge of 1 is
// a half turn. Its area is 2 * length * radius plus a full circle.
TLABPolyline Slot(double length, double radius) {
  return {TLine2D{{0, -radius}, {length, -radius}}, TLABSegline::FromBulge({length, -radius}, {length, radius}, 1),
          TLine2D{{length, radius}, {0, radius}}, TLABSegline::FromBulge({0, radius}, {0, -radius}, 1)};
}

TEST(Path, MeasuresMatchClosedFormsFromAPinholeToACoil) {
  struct TCase {
    TLABPolyline Path;
    double Area;
    double Length;
    TPoint2D Centroid;
  };
  // The Bezier segment is the parabola y = 1 - x^2.
  const std::vector<TCase> cases{{{TCircle2D{{1, 2}, 0.005}.ToArc()}, kPi * 0.005 * 0.005, kPi * 0.01, {1, 2}},
                                 {Slot(0.01, 0.005), 1e-4 + kPi * 0.005 * 0.005, 0.02 + kPi * 0.01, {0.005, 0}},
                                 {Slot(600000, 750), 9e8 + kPi * 750 * 750, 1200000 + kPi * 1500, {300000, 0}},
                                 {{TArc2D{{}, 3, 0, kPi}}, kPi * 4.5, kPi * 3, {0, 4 / kPi}},
                                 {{TBezierSegment2D{{1, 0}, {1.0 / 3, 4.0 / 3}, {-1.0 / 3, 4.0 / 3}, {-1, 0}}},
                                  4.0 / 3,
                                  std::sqrt(5) + std::asinh(2) / 2,
                                  {0, 0.4}}};
  for (const TCase& c : cases) {
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(testing::Message() << pose.Name << ", area " << c.Area);
      const TLABPolyline path = pose.Of(c.Path);
      // Area is signed, so the ratio must match the sense of the pose and not merely be near 1.
      EXPECT_NEAR(path.Area() / c.Area, pose.Sense(), 1e-7);
      EXPECT_NEAR(path.CurveLength() / c.Length, 1, 1e-7);
      EXPECT_TRUE(SamePoint(path.GetGravityCenter(), pose.Matrix.Apply(c.Centroid)));
    }
  }
}

TEST(Path, RandomLoopsAgreeWithGeos) {
  TPathDice dice(1);
  for (const double size : {0.01, 1.0, 100.0, 3000.0}) {
    const TLABPolyline loop = dice.Loop(size);
    // The tolerance follows the size but has a floor: size 0.01 would give 1e-7 and gets 1e-6,
    // while size 3000 gets 0.03.
    const double tol = std::max(size * 1e-5, 1e-6);
    const TVPolyline2D samples = loop.Sample(tol);
    const TGeosShape region = TGeosShape::Polygon(samples);
    const TGeosShape boundary = region.Boundary();
    // Moving a boundary by at most tol changes the area by about tol times its length.
    EXPECT_NEAR(loop.Area(), region.Area(), tol * region.Length());
    EXPECT_TRUE(loop.GetBound().Equals(samples.GetBound(), tol));
    for (int i = 0; i < 150; ++i) {
      TPoint2D p = dice.PointIn(loop.GetBound());
      // Level with a vertex, and on a chord, are where containment tests go wrong.
      const TLine2D chord = loop[i % loop.size()].Line();
      if (i % 4 == 1) p.Y = chord.StartPoint.Y;
      if (i % 4 == 2) p = chord.EvalPoint(dice.Between(0, 1));
      const double distance = boundary.Distance(TGeosShape::Point(p));
      const auto expected = region.Covers(TGeosShape::Point(p)) ? TPointRelation::Inside : TPointRelation::Outside;
      // The sampled polygon is compared with itself in GEOS, so only points within the coincidence
      // distance count as on the boundary.
      ASSERT_EQ(samples.RelationWithPoint(p), distance <= kCoincidence ? TPointRelation::OnBoundary : expected);
      for (const TPose& pose : Poses()) {
        SCOPED_TRACE(testing::Message() << pose.Name << ", size " << size << ", point " << i);
        const TLABPolyline path = pose.Of(loop);
        const TClosestPoint foot = path.GetClosedPointTo(pose.Matrix.Apply(p));
        ASSERT_NEAR(foot.Distance, distance, tol);
        ASSERT_TRUE(SamePoint(path.EvalPoint(foot.Param), foot.Point));
        ASSERT_EQ(path.RelationWithPoint(foot.Point), TPointRelation::OnBoundary);
        // So close to the edge, the samples and the true curve may put the point on different
        // sides, so inside or outside is not compared.
        if (distance < 3 * tol) continue;
        ASSERT_EQ(path.RelationWithPoint(pose.Matrix.Apply(p)), expected);
      }
    }
  }
}

TEST(Path, ACircleHoldsItsCentreAndWhatIsLevelWithItsSeam) {
  for (const bool clockwise : {false, true}) {
    const TLABPolyline circle{TCircle2D{{5, 5}, 2, clockwise}.ToArc()};
    EXPECT_TRUE(circle.IsCircle());
    // The circle spans x from 3 to 7 at this height, so these points lie just within its ends, and
    // the answer must not depend on direction.
    for (const double x : {3.001, 5.0, 6.999}) EXPECT_EQ(circle.RelationWithPoint({x, 5}), TPointRelation::Inside);
    for (const double x : {2.999, 7.001}) EXPECT_EQ(circle.RelationWithPoint({x, 5}), TPointRelation::Outside);
    // This point is level with the top of the circle, where a horizontal ray only grazes it.
    EXPECT_EQ(circle.RelationWithPoint({0, 7}), TPointRelation::Outside);
  }
  EXPECT_FALSE(Slot(1, 1).IsCircle());
}

TEST(Path, CrossingsOfRandomLoopsAreThoseOfTheirSamples) {
  TPathDice dice(2);
  for (int round = 0; round < 20; ++round) {
    const TLABPolyline a = dice.Loop(100);
    TLABPolyline b = dice.Loop(100);
    // Even rounds turn by 0 and only shift; odd rounds also turn by a random angle.
    b.Transform(TMatrix2D().Rotate(round % 2 * dice.Between(0, kTwoPi)).Translate(dice.PointIn({-9, -9, 9, 9})));
    const std::size_t expected = a.Sample(1e-4).CrossWith(b.Sample(1e-4)).size();
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(testing::Message() << pose.Name << ", round " << round);
      const auto hits = pose.Of(a).Intersect(pose.Of(b));
      ASSERT_EQ(hits.size(), expected);
      // Hits are ordered along the first path; their parameters on the second may come in any
      // order.
      EXPECT_TRUE(std::ranges::is_sorted(hits, {}, &TIntersectPoint2D::Param1));
      for (const TIntersectPoint2D& hit : hits) {
        EXPECT_TRUE(SamePoint(pose.Of(a).EvalPoint(hit.Param1), hit.Point));
        EXPECT_TRUE(SamePoint(pose.Of(b).EvalPoint(hit.Param2), hit.Point));
      }
    }
  }
}

TEST(Path, WalkingALengthAndCuttingThereAgree) {
  TPathDice dice(3);
  const TLABPolyline loop = dice.Loop(50);
  const double whole = loop.CurveLength();
  for (int i = 0; i < 50; ++i) {
    const double from = dice.Between(0, loop.EndParam());
    const double length = dice.Between(0, whole);
    // The walk may pass the seam of the closed loop, in which case the end parameter is less than
    // the start and SubPath has to go round through the seam.
    const double to = loop.ParamOfLength(from, length);
    EXPECT_NEAR(loop.SubPath(from, to).CurveLength(), length, 1e-6);
    EXPECT_NEAR(loop.ParamOfLength(to, -length), from, 1e-6);
    EXPECT_NEAR(loop.LoopFrom(from).Area(), loop.Area(), 1e-6);
  }
  const TLABPolyline open = loop.SubPath(0, 4);
  // An open path has no seam to pass, so a walk that is too long stops at its end, parameter 4 or
  // 0, and a backward range is empty.
  EXPECT_EQ(open.ParamOfLength(1, whole), 4);
  EXPECT_EQ(open.ParamOfLength(1, -whole), 0);
  EXPECT_TRUE(open.SubPath(3, 1).empty());
}

TEST(Path, DirectionsAtACornerPassOverRepeatedPointsAndTheSeam) {
  const auto square = TLABPolyline::FromPoints({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  // Segment 1 has no length. At 0 the loop arrives down its last side from (0, 1); at 1 the
  // direction ahead skips to the side going up; at 2 the direction behind skips back to the base.
  EXPECT_TRUE(SamePoint(square.LeftDeriv(0), {0, -1}));
  EXPECT_TRUE(SamePoint(square.RightDeriv(5), {1, 0}));
  EXPECT_TRUE(SamePoint(square.RightDeriv(1), {0, 1}));
  EXPECT_TRUE(SamePoint(square.LeftDeriv(2), {1, 0}));
  // Once cut open, the start has nothing before it, so the direction ahead is given instead.
  EXPECT_TRUE(SamePoint(square.SubPath(0, 3).LeftDeriv(0), {1, 0}));
}

TEST(Path, BezierSegmentsBecomeTangentArcsWithinTheTolerance) {
  const std::vector<TBezierSegment2D> curves{
      {{0, 0}, {30, 40}, {60, -40}, {90, 0}}, {{0, 0}, {0, 0}, {50, 50}, {100, 0}}, {{0, 0}, {20, 0}, {0, 20}, {0, 0}}};
  for (const TBezierSegment2D& curve : curves) {
    const TLABPolyline arcs = TLABPolyline{curve}.Bezier2Arcs(0.001);
    EXPECT_LT(arcs.size(), 80U);
    EXPECT_LE(TGeosShape::Line(arcs.Sample(1e-4)).HausdorffDistance(TGeosShape::Line(TLABPolyline{curve}.Sample(1e-4))),
              0.0012);
    for (std::size_t i = 1; i < arcs.size(); ++i) {
      // Ends must be equal to the bit, while tangents only need to agree closely.
      EXPECT_EQ(arcs[i - 1].EndPoint(), arcs[i].StartPoint());
      EXPECT_TRUE(SamePoint(arcs[i - 1].Tangent(1), arcs[i].Tangent(0), 1e-3));
    }
  }
}

TEST(Path, UnequalScalesMakeAnEllipse) {
  TLABPolyline ellipse{TCircle2D{{}, 10}.ToArc()};
  ellipse.Transform(TMatrix2D().Scale(3, -1));
  EXPECT_TRUE(ellipse.IsClosed(0));
  // The half axes are 30 and 10, and the negative scale reverses the direction, which makes the
  // area negative.
  EXPECT_NEAR(ellipse.Area(), -300 * kPi, 1e-3);
  EXPECT_TRUE(ellipse.GetBound().Equals({-30, -10, 30, 10}));
}

TEST(Path, SmoothingMergesStraightRunsButKeepsSpikesAndGentleCurves) {
  auto square = TLABPolyline::FromPoints({{1, 0}, {2, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0}, {1, 0}});
  square.CollinearSmooth();
  // The path starts in the middle of the lower side, so reaching four segments also takes a merge
  // across the seam.
  EXPECT_EQ(square.size(), 4U);
  EXPECT_TRUE(square.IsClosed());
  EXPECT_DOUBLE_EQ(square.Area(), 4);

  auto spike = TLABPolyline::FromPoints({{0, 0}, {5, 0}, {3, 0}});
  spike.CollinearSmooth();
  // All three points lie on one line, but the path turns back at (5, 0), and merging would lose
  // the tip.
  EXPECT_EQ(spike.size(), 2U);

  const TVPolyline2D gentle = TLABPolyline{TArc2D{{}, 1000, 0, 0.5}}.Sample(1e-5);
  auto smoothed = TLABPolyline::FromPoints(gentle);
  smoothed.CollinearSmooth(0.01);
  EXPECT_LT(smoothed.size(), gentle.size() / 10);
  // Neighbouring samples are almost in line, yet the whole arc rises about 31 above its chord. The
  // error must therefore be held against all the points a merge has swallowed, not just the last
  // corner.
  for (const TPoint2D p : gentle) ASSERT_LE(smoothed.GetClosedPointTo(p).Distance, 0.01);
}

}  // namespace
}  // namespace sheetnest
