/*
 * Checks how lines, arcs and Beziers meet, how finely curves are sampled, and how arcs and lines
 * are built and compared. Contacts are worked out by hand in plain coordinates. The same transform
 * is then applied to the segments and to the expected points, so that a result may not depend on
 * position or direction.
 */
#include "support/path_cases.h"

namespace sheetnest {
namespace {

TEST(Segment, ContactsAreFoundOnceInEveryPose) {
  struct TCase {
    const char* Name;
    TLABSegline A;
    TLABSegline B;
    std::vector<TPoint2D> Points;
  };
  // The circle starts and ends at (5, 0), which is the seam that two of the cases aim at.
  const TArc2D circle = TCircle2D{{}, 5}.ToArc();
  const TBezierSegment2D parabola{{-3, 0}, {-1, 12}, {1, 12}, {3, 0}};  // y = 9 - x^2
  // This one is y = 1 + x^2, so it meets the other parabola where 9 - x^2 = 1 + x^2, at x = -2 and
  // x = 2 with y = 5.
  const TBezierSegment2D upside_down{{-3, 10}, {-1, -2}, {1, -2}, {3, 10}};
  // Points lists isolated contacts. Segments that share a whole stretch report none, but those
  // that merely join end to end report the joint. A gap of 5e-7, as in the tee, still counts as
  // contact, while the 1e-5 of the near miss does not.
  const std::vector<TCase> cases{
      {"secant", circle, TLine2D{{-9, 3}, {9, 3}}, {{4, 3}, {-4, 3}}},
      {"tangent", circle, TLine2D{{-9, 5}, {9, 5}}, {{0, 5}}},
      {"tangent at the seam", circle, TLine2D{{5, -9}, {5, 9}}, {{5, 0}}},
      {"through the seam", circle, TLine2D{{0, 0}, {9, 0}}, {{5, 0}}},
      {"near miss", circle, TLine2D{{-9, 5.00001}, {9, 5.00001}}, {}},
      {"two circles", circle, TCircle2D{{8, 0}, 5}.ToArc(), {{4, 3}, {4, -3}}},
      {"touching outside", circle, TCircle2D{{6, 8}, 5}.ToArc(), {{3, 4}}},
      {"touching inside", circle, TCircle2D{{0, 4.99}, 0.01}.ToArc(), {{0, 5}}},
      {"concentric", circle, TCircle2D{{}, 4}.ToArc(), {}},
      {"one circle, overlapping", TArc2D{{}, 5, 0, 2}, TArc2D{{}, 5, 1, 2}, {}},
      {"one circle, end to end", TArc2D{{}, 5, 0, kPi}, TArc2D{{}, 5, kPi, kPi}, {{5, 0}, {-5, 0}}},
      {"fillet", TArc2D{{}, 5, 0, kPi / 2}, TLine2D{{0, 5}, {-9, 5}}, {{0, 5}}},
      {"tee", TLine2D{{0, 0}, {9, 0}}, TLine2D{{4, 5e-7}, {4, 3}}, {{4, 0}}},
      {"one line, overlapping", TLine2D{{0, 0}, {9, 0}}, TLine2D{{4, 0}, {12, 0}}, {}},
      {"one line, end to end", TLine2D{{0, 0}, {9, 0}}, TLine2D{{9, 0}, {12, 0}}, {{9, 0}}},
      {"Bezier and secant", parabola, TLine2D{{-9, 5}, {9, 5}}, {{-2, 5}, {2, 5}}},
      {"Bezier and tangent", parabola, TLine2D{{-9, 9}, {9, 9}}, {{0, 9}}},
      {"Bezier and touching circle", TCircle2D{{0, 11}, 2}.ToArc(), parabola, {{0, 9}}},
      {"two Beziers", parabola, upside_down, {{-2, 5}, {2, 5}}},
      {"one Bezier, overlapping", parabola, parabola.SubSegment(0.2, 0.6), {}}};
  for (const TCase& c : cases) {
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(testing::Message() << c.Name << ", " << pose.Name);
      const auto hits = pose.Of({c.A})[0].Intersect(pose.Of({c.B})[0]);
      // The count catches a contact that is reported twice, for instance once from either side of
      // the seam. The loop below accepts the hits in whatever order they come.
      EXPECT_EQ(hits.size(), c.Points.size());
      for (const TPoint2D p : c.Points) {
        EXPECT_TRUE(
            std::ranges::any_of(hits, [&](const auto& hit) { return hit.Point.Equals(pose.Matrix.Apply(p), 1e-5); }));
      }
    }
  }
}

TEST(Segment, ANearlyFlatArcAlongACoilKeepsItsHeight) {
  constexpr double kChord = 600000;
  for (const double bulge : {1e-4, 1e-6, 2e-8}) {
    for (const TPose& pose : Poses()) {
      SCOPED_TRACE(testing::Message() << pose.Name << ", bulge " << bulge);
      // A bulge is the height of an arc over half its chord. The three values give heights of 30,
      // 0.3 and 0.006 on a chord of 600000, so the radius is huge and the centre is of little use
      // for exact work.
      const double height = bulge * kChord / 2;
      const TLABPolyline arc = pose.Of({TLABSegline::FromBulge({0, 0}, {kChord, 0}, -bulge)});
      const auto above = [&](double y) { return pose.Matrix.Apply(TPoint2D{kChord / 2, y}); };
      EXPECT_TRUE(SamePoint(arc.EvalPoint(0.5), above(height)));
      EXPECT_NEAR(arc.GetClosedPointTo(above(height + 1)).Distance, 1, 1e-6);
      // A shallow arc and its chord enclose two thirds of chord times height.
      EXPECT_NEAR(std::abs(arc.Area()) / (kChord * height * 2 / 3), 1, 1e-6);
      EXPECT_EQ(arc.RelationWithPoint(above(height - 1e-5)), TPointRelation::Inside);
      EXPECT_EQ(arc.RelationWithPoint(above(height + 1e-5)), TPointRelation::Outside);
      // The upright line also crosses the chord, but the chord is no part of the path, so the arc
      // gives the one hit.
      const auto hits = arc.Intersect({TLine2D{above(-50), above(50)}});
      ASSERT_EQ(hits.size(), 1U);
      EXPECT_TRUE(SamePoint(hits[0].Point, above(height)));
      EXPECT_EQ(arc.Intersect({TCircle2D{above(height), 2}.ToArc()}).size(), 2U);
    }
  }
}

TEST(Segment, SamplesKeepTheToleranceAndSurviveNonsenseForOne) {
  const TLABPolyline circle{TCircle2D{{}, 100}.ToArc()};
  const TVPolyline2D samples = circle.Sample(0.01);
  EXPECT_EQ(samples.front(), samples.back());
  // The chords sag inwards by the tolerance, which puts their middles at 100 - 0.01 from the
  // centre.
  EXPECT_NEAR(samples.GetClosedPointTo(Org2D).Distance, 99.99, 1e-4);
  // However coarse the request, the samples must still resemble a circle. A regular hexagon covers
  // 0.83 of it and would pass, a pentagon covers 0.76 and would not.
  EXPECT_GT(circle.Sample(1e6).Area(), 0.8 * circle.Area());
  // No tolerance at all asks for the finest sampling there is, which is still far within any cut's.
  EXPECT_NEAR(circle.Sample(0).GetClosedPointTo(Org2D).Distance, 100, 1e-4);
}

TEST(Arc, TheSenseChoosesWhichWayRound) {
  // Both arcs have radius 2 and the same ends. Counterclockwise the way is a quarter turn,
  // clockwise it is three quarters and passes the left and the lowest point of the circle, hence
  // the larger bound.
  const TArc2D minor = TArc2D::CreateCenter({1, 1}, {3, 1}, {1, 3}, true);
  const TArc2D major = TArc2D::CreateCenter({1, 1}, {3, 1}, {1, 3}, false);
  EXPECT_TRUE(minor.GetBound().Equals({1, 1, 3, 3}));
  EXPECT_TRUE(major.GetBound().Equals({-1, -1, 3, 3}));
  EXPECT_TRUE(SamePoint(TArc2D::FromBulge({3, 1}, {1, 3}, major.Bulge()).Center, {1, 1}));
  // Equal ends mean a full turn, not an empty arc.
  EXPECT_TRUE(TArc2D::CreateCenter({1, 1}, {3, 1}, {3, 1}, false).IsClosed());
  // A clockwise circle sets out from (3, 1) downwards and reaches the top after three quarters.
  // The point lies off the circle, so just its direction counts.
  EXPECT_NEAR((TCircle2D{{1, 1}, 2, true}.ParamOfPoint({1, 9})), 0.75, 1e-12);
}

TEST(Line, OverlapIsToldFromCrossingAndFromLyingApart) {
  using enum TLine2D::TRelation;
  const TLine2D side{{0, 0}, {100, 0}};
  // The first line runs against the side and is up to 0.002 away, within the 0.003 allowed, and
  // the shared stretch comes back in the direction of the side. At 0.004 the lines are apart.
  // Sharing just an end point is a crossing, with A and B equal.
  const std::vector<std::pair<TLine2D, TLine2D::TContact>> cases{
      {{{120, 0.002}, {40, 0.001}}, {Overlapping, {40, 0}, {100, 0}}},
      {{{20, 0.004}, {40, 0.004}}, {Apart}},
      {{{101, 0}, {140, 0}}, {Apart}},
      {{{100, 0}, {140, 0}}, {Crossing, {100, 0}, {100, 0}}},
      {{{30, -1}, {50, 1}}, {Crossing, {40, 0}, {40, 0}}}};
  for (const auto& [other, expected] : cases) {
    const TLine2D::TContact contact = side.RelationWithSegLine(other, 0.003, 1e-4);
    EXPECT_EQ(contact.Relation, expected.Relation) << other.StartPoint.X;
    EXPECT_TRUE(SamePoint(contact.A, expected.A));
    EXPECT_TRUE(SamePoint(contact.B, expected.B));
  }
}

}  // namespace
}  // namespace sheetnest
