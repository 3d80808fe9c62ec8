/*
 * Checks OffsetPath against three references: areas buffered by GEOS for random outlines,
 * closed-form areas for hand-made contours, and the distance from points on the result back to the
 * source path. Loop builds the hand-made contours from vertices, TotalArea sums the signed areas,
 * and ExpectBeside measures the distances. A positive distance lies to the right of travel, so it
 * grows a counterclockwise loop and shrinks a reversed one.
 */
#include "platform/algorithms/path_offset.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

struct TVertex {
  double X;
  double Y;
  // Tangent of a quarter of the sweep of the arc to the next vertex: 0 is a straight side, 1 a
  // half circle, and a negative value turns clockwise.
  double Bulge = 0;
};

// A quarter circle sweeps kPi / 2, and a quarter of that is kPi / 8, so the bulge is about 0.414.
const double kQuarter = std::tan(kPi / 8);

TLABPolyline Loop(const std::vector<TVertex>& vertices) {
  TLABPolyline path;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const TVertex& next = vertices[(i + 1) % vertices.size()];
    path.push_back(TLABSegline::FromBulge({vertices[i].X, vertices[i].Y}, {next.X, next.Y}, vertices[i].Bulge));
  }
  return path;
}

double TotalArea(const TLABPolylineList& loops) {
  double area = 0;
  // Areas are signed by the sense of the loop, which lets a caller check the direction along with
  // the size.
  for (const TLABPolyline& loop : loops) area += loop.Area();
  return area;
}

/// Closed, and at just that distance everywhere; mitres may stand further off.
void ExpectBeside(const TLABPolylineList& loops, const TLABPolyline& path, double distance, bool round, double tol) {
  for (const TLABPolyline& loop : loops) {
    EXPECT_TRUE(loop.IsClosed());
    for (double param = 0; param < loop.EndParam(); param += 0.25) {
      const double found = path.GetClosedPointTo(loop.EvalPoint(param)).Distance;
      ASSERT_GE(found, std::abs(distance) - tol);
      // A mitre at a corner that turns by t has its tip 1 / cos(t / 2) distances away, so a turn
      // of 120 degrees already gives 2; the factor 3.2 leaves room for that.
      ASSERT_LE(found, std::abs(distance) * (round ? 1 : 3.2) + tol);
    }
  }
}

TEST(OffsetPath, AgreesWithGeosAtEveryScale) {
  TRandomOutlines random(6);
  for (const double size : {0.01, 1.0, 100.0, 600000.0}) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", round " << round);
      const TLABPolyline path = random.BentStar({size, size}, size, 5 + round % 16);
      const double distance = size * random.Between(0.01, 0.3) * (round % 2 == 0 ? 1 : -1);
      // GEOS buffers straight sides, so the arcs are sampled first, with a tolerance that shrinks
      // and grows with the outline.
      const double expected = TGeosShape::Polygon(path.Sample(size * 1e-5)).Buffer(distance).Area();
      // An area error is taken as a thin strip along the path, so the tolerance scales with the
      // square of the size.
      const double area_tol = 1e-4 * size * path.CurveLength();
      const double tol = 1e-5 + 1e-4 * std::abs(distance);

      const TLABPolylineList rounded = OffsetPath(path, distance, true);
      EXPECT_NEAR(TotalArea(rounded), expected, area_tol);
      ExpectBeside(rounded, path, distance, true, tol);
      const TLABPolylineList mitred = OffsetPath(path, distance, false);
      // Outwards a mitre covers more than a round join, and inwards it cuts away more. The sign of
      // the distance folds both into one lower bound.
      EXPECT_GE((TotalArea(mitred) - expected) * std::copysign(1, distance), -area_tol);
      ExpectBeside(mitred, path, distance, false, tol);
    }
  }
}

TEST(OffsetPath, AwkwardContoursHaveTheirClosedFormAnswers) {
  const TLABPolyline rounded = Loop(
      {{2, 0}, {18, 0, kQuarter}, {20, 2}, {20, 8, kQuarter}, {18, 10}, {2, 10, kQuarter}, {0, 8}, {0, 2, kQuarter}});
  // The slit runs up from (10, 0) to (10, 6) and back. Offset inwards by 1, it takes a strip 2
  // wide and 5 high from the 18 by 8 rectangle, plus a half disc of radius 1 around its tip.
  const TLABPolyline slit = Loop({{0, 0}, {10, 0}, {10, 6}, {10, 0}, {20, 0}, {20, 10}, {0, 10}});
  const TLABPolyline dumbbell = Loop({{0, 0},
                                      {10, 0},
                                      {10, 4.5},
                                      {20, 4.5},
                                      {20, 0},
                                      {28, 0},
                                      {28, 10},
                                      {20, 10},
                                      {20, 5.5},
                                      {10, 5.5},
                                      {10, 10},
                                      {0, 10}});
  // Two arcs of radius 10 hollow out a 20 by 10 box and meet in a tip of zero angle at the origin.
  // The area is 200 - 50 * kPi, and growing it by 1 adds the perimeter, 20 + 10 * kPi, and a full
  // disc, kPi.
  const TLABPolyline cusp = Loop({{0, 0, -kQuarter}, {10, 10}, {-10, 10, -kQuarter}});
  const TLABPolyline overshoot = Loop({{0, 0}, {10.01, 0}, {10, -0.01}, {10, 10}, {0, 10}});
  // Shrunk by 1, the neck of height 1 vanishes, but each chamber still reaches a little into its
  // mouth, between unit circles around the two corners. That piece has an area of about 0.043.
  const double bump = 1 - std::sqrt(0.75) / 2 - kPi / 6;
  const struct {
    const char* Name;
    TLABPolyline Path;
    double Distance;
    std::size_t Loops;
    double Area;
    // Expected number of segments in the first loop; 0 leaves it unchecked, as it must where no
    // loop is expected.
    std::size_t Segments = 0;
  } cases[] = {
      {"tangent joins", rounded, 1, 1, 22 * 12 - 9 * (4 - kPi), 8},
      {"radius used up", rounded, -2, 1, 16 * 6, 4},
      {"radius too tight", rounded, -3, 1, 14 * 4, 4},
      {"nothing but a line left", rounded, -5, 0, 0},
      {"nothing left", rounded, -20, 0, 0},
      {"slit passed over", slit, 1, 1, 260 + kPi},
      {"slit gone round", slit, -1, 1, 18 * 8 - 10 - kPi / 2},
      {"neck", dumbbell, -1, 2, 64 + 48 + 2 * bump},
      {"cusp", cusp, 1, 1, 200 - 50 * kPi + 20 + 10 * kPi + kPi},
      {"crossed corner", overshoot, -1, 1, 64, 4},
      {"two half circles", Loop({{0, 0, 1}, {10, 0, 1}}), -1, 1, 16 * kPi, 2},
      {"circle", TLABPolyline{TLABSegline(TCircle2D{{3, 4}, 5}.ToArc())}, 1, 1, 36 * kPi, 1},
  };
  for (const auto& test : cases) {
    for (const double angle : {0.0, 0.4, 2.0}) {
      for (const double sense : {1.0, -1.0}) {
        SCOPED_TRACE(testing::Message() << test.Name << " at " << angle << ", sense " << sense);
        TLABPolyline path = test.Path;
        // The shift reaches 600000 at the last angle, so the same answers must hold far from the
        // origin, where doubles are coarser.
        path.Transform(TMatrix2D().Rotate(angle).Translate({angle * 300000, 0}));
        if (sense < 0) path.Reverse();
        // Reversing the path swaps its sides and the sign of its area, so both the distance and
        // the resulting area are multiplied by the sense.
        const TLABPolylineList loops = OffsetPath(path, sense * test.Distance, true);
        ASSERT_EQ(loops.size(), test.Loops);
        EXPECT_NEAR(sense * TotalArea(loops), test.Area, 1e-5);
        // The test for 0 comes first because front() must not be called on an empty list.
        EXPECT_TRUE(test.Segments == 0 || loops.front().size() == test.Segments);
        ExpectBeside(loops, path, test.Distance, true, 1e-5);
      }
    }
  }
}

TEST(OffsetPath, NearlyTangentJoinsKeepTheirArcs) {
  TRandomOutlines random(7);
  for (double error = 1e-8; error < 0.05; error *= 1.5) {
    const auto noisy = [&](double x, double y, double bulge = 0) {
      // Moving the vertices while keeping the bulges tilts the arcs, so neighbours that were
      // tangent now meet at a slight angle that grows with the error.
      const TPoint2D noise = random.PointWithin(error);
      return TVertex{x + noise.X, y + noise.Y, bulge};
    };
    const TLABPolyline path = Loop(
        {noisy(0, 0), noisy(9, 0, kQuarter), noisy(10, 1, -kQuarter), noisy(11, 2, 1), noisy(11, 6), noisy(0, 6, 1)});
    for (const double distance : {0.1, -0.1}) {
      SCOPED_TRACE(testing::Message() << "error " << error << ", distance " << distance);
      const TLABPolylineList loops = OffsetPath(path, distance, true);
      ASSERT_EQ(loops.size(), 1U);
      // The path has four arcs. Round joins may add more, but none of the four may be lost.
      EXPECT_GE(std::ranges::count_if(loops.front(), &TLABSegline::IsArc), 4);
      ExpectBeside(loops, path, distance, true, 1e-5);
    }
  }
}

TEST(OffsetPath, MitredRectangleStaysARectangle) {
  const TLABPolylineList loops = OffsetPath(Loop({{0, 0}, {600000, 0}, {600000, 10}, {0, 10}}), 0.1, false);
  ASSERT_EQ(loops.size(), 1U);
  EXPECT_EQ(loops.front().size(), 4U);
  EXPECT_TRUE(loops.front().GetBound().Equals({-0.1, -0.1, 600000.1, 10.1}));
}

TEST(OffsetPath, OpenPathsAndBeziers) {
  const TLABPolyline corner = TLABPolyline::FromPoints({{0, 0}, {10, 0}, {10, 10}});
  // On the outer side the two lines of 10 are joined by a quarter circle of radius 1; on the inner
  // side each is trimmed to 9.
  for (const auto& [distance, length] : {std::pair(1.0, 20 + kPi / 2), std::pair(-1.0, 18.0)}) {
    const TLABPolylineList beside = OffsetPath(corner, distance, true);
    ASSERT_EQ(beside.size(), 1U);
    EXPECT_TRUE(beside.front().StartPoint().Equals({0, -distance}));
    EXPECT_NEAR(beside.front().CurveLength(), length, kCoincidence);
  }
  const TLABPolyline leaf{TLABSegline(TBezierSegment2D{{0, 0}, {30, -40}, {40, 20}, {60, 0}}),
                          TLABSegline(TBezierSegment2D{{60, 0}, {70, 40}, {10, 40}, {0, 0}})};
  for (const double distance : {0.2, -3.0}) {
    const TLABPolylineList loops = OffsetPath(leaf, distance, true);
    ASSERT_EQ(loops.size(), 1U);
    // The allowance is wider here than the 1e-5 used for the hand-made paths of lines and arcs.
    ExpectBeside(loops, leaf, distance, true, 0.0011);
  }
}

}  // namespace
}  // namespace sheetnest
