/*
 * Checks the clipping operations in two ways: random outlines are compared by area with GEOS, and
 * small figures with results worked out by hand. Areas are summed with their sign, so holes, which
 * run the other way round, subtract themselves. Tolerances follow from the grid to which clipping
 * rounds its coordinates. The remaining tests cover nesting, touching and crossing loops, outlines
 * without area, and coordinates that the grid cannot hold.
 */
#include "platform/algorithms/clipping.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

constexpr double kGridStep = 1 / kClipScale;

TVPolyline2D Box(double x0, double y0, double x1, double y1) { return TVPolyline2D::FromRect({x0, y0, x1, y1}); }

double SignedArea(const TVPolyline2DList& loops) {
  double area = 0;
  for (const TVPolyline2D& loop : loops) area += loop.Area();
  return area;
}

TEST(Clipping, BooleansAndOffsetsAgreeWithGeosAtEveryScale) {
  TRandomOutlines random(1);
  for (const double size : {0.01, 1.0, 300.0, 600000.0}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", round " << round);
      const TVPolyline2D a = random.Star({size, size}, size, 30);
      const TVPolyline2D b = random.Star(TPoint2D{size, size} + random.PointWithin(size), size, 20);
      const TGeosShape geos_a = TGeosShape::Polygon(a);
      const TGeosShape geos_b = TGeosShape::Polygon(b);
      // Rounding moves an edge by about a grid step, which changes the area by up to that step
      // times the edge's length. The tolerance thus grows with the size of the figures.
      const double tol = kGridStep * (a.Length() + b.Length());
      EXPECT_NEAR(SignedArea(Union({a, b})), geos_a.Union(geos_b).Area(), tol);
      EXPECT_NEAR(SignedArea(Intersection({a}, {b})), geos_a.OverlapArea(geos_b), tol);
      EXPECT_NEAR(SignedArea(Difference({a}, {b})), geos_a.Difference(geos_b).Area(), tol);
      for (const double distance : {size / 10, -size / 10}) {
        // Round joins are chords rather than true arcs, so an offset needs extra room in
        // proportion to its distance.
        EXPECT_NEAR(SignedArea(OffsetRegion({a}, distance, TJoinType::Round)), geos_a.Buffer(distance).Area(),
                    tol + 2e-4 * std::abs(distance) * a.Length());
      }
    }
  }
}

TEST(Clipping, HolesFollowTheLoopAroundThem) {
  // The boxes lie inside one another in shuffled order. Even-odd filling makes them alternate: 100
  // with the hole 64, then the island 16 with the hole 4. The outer loop comes first in each
  // polygon, and the lone box of area 1 comes last.
  const TVHPolygonList polygons = NormalizePaths(
      {Box(4, 4, 6, 6), Box(30, 0, 31, 1), Box(0, 0, 10, 10), Box(3, 3, 7, 7), Box(1, 1, 9, 9)}, TFillRule::EvenOdd);
  std::vector<std::vector<double>> areas;
  for (const TVHPolygon& polygon : polygons) {
    areas.emplace_back();
    for (const TVPolyline2D& loop : polygon) areas.back().push_back(loop.Area());
  }
  EXPECT_EQ(areas, (std::vector<std::vector<double>>{{100, -64}, {16, -4}, {1}}));
}

TEST(Clipping, LoopsThatCrossOrTouchComeApart) {
  // The two triangles of the bow tie wind in opposite directions, and the default fill rule must
  // keep both.
  EXPECT_EQ(Union({TVPolyline2D{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}).size(), 2U);
  EXPECT_EQ(Union({Box(0, 0, 1, 1), Box(1, 1, 2, 2)}).size(), 2U);
  // A shared edge melts two boxes into one loop, while the shared corner above does not.
  EXPECT_EQ(Union({Box(0, 0, 1, 1), Box(1, 0, 2, 1)}).size(), 1U);
}

TEST(Clipping, AbuttingBoxesLeaveNoSeams) {
  TRandomOutlines random(10);
  for (int round = 0; round < 100; ++round) {
    TVHPolygonList boxes;
    for (int i = 0; i < 30; ++i) {
      const double x = std::floor(random.Between(0, 14));
      const double y = std::floor(random.Between(0, 14));
      boxes.push_back({Box(x, y, x + std::floor(random.Between(1, 5)), y + std::floor(random.Between(1, 5)))});
    }
    // This turns by 45 degrees and stretches by the root of 2, so the corners stay whole numbers
    // while the edges become diagonal.
    if (round % 2 == 1) boxes.Transform({1, -1, 1, 1});
    const TGeosShape expected = TGeosShape::Polygons(boxes);
    double length = 0;
    for (const TVHPolygon& polygon : NormalizePaths(boxes.Loops())) {
      const TGeosShape piece = TGeosShape::Polygon(polygon);
      ASSERT_TRUE(piece.IsValid() && expected.Covers(piece)) << round;
      // A seam left between abutting boxes would add its length to the sum, even where its area is
      // too small to notice.
      length += piece.Length();
    }
    ASSERT_NEAR(length, expected.Length(), kCoincidence) << round;
  }
}

TEST(Clipping, OutlinesWithoutAreaGetABody) {
  for (int degrees = 0; degrees < 360; degrees += 45) {
    const TPoint2D tip = TPoint2D::FromPolar(10, DegToRad(degrees));
    // There and back over 10 units at distance 1 gives a strip of 10 by 2 plus two half discs, 20
    // + pi.
    EXPECT_NEAR(TPolyOffsetter::OffsetOutline({Org2D, tip, Org2D}, 1).Area(), 20 + kPi, 0.002) << degrees;
  }
  EXPECT_NEAR(TPolyOffsetter::OffsetOutline(TVPolyline2D(1, {5, 5}), 1).Area(), kPi, 0.002);
  EXPECT_TRUE(TPolyOffsetter::OffsetOutline({}, 1).empty());
  EXPECT_DOUBLE_EQ(TPolyOffsetter::OffsetOutline(Box(0, 0, 4, 2), 1, TJoinType::Miter).Area(), 24);
  // The band reaches 1 to either side of the outline: outside 100 + 40 + pi with rounded corners,
  // less the inner square of 8 by 8.
  EXPECT_NEAR(SignedArea(ThickenOpenPoly(Box(0, 0, 10, 10), 1)), 140 + kPi - 64, 0.002);
}

TEST(Clipping, RefusesCoordinatesOffTheGrid) {
  // Values beyond the grid's range, and those that are no number, must throw instead of yielding a
  // wrong shape.
  EXPECT_THROW((void)Union({Box(0, 0, 1e15, 1)}), EGraphics);
  EXPECT_THROW((void)Union({TVPolyline2D{{0, 0}, {1, 0}, {std::nan(""), 1}}}), EGraphics);
}

}  // namespace
}  // namespace sheetnest
