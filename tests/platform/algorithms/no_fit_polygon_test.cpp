/*
 * Checks the region of positions in which one shape touches or overlaps another, or fits inside
 * it. GEOS judges it by moving the shape to sampled positions and to the corners of the region, at
 * which the outlines should just meet. Hand-made figures add what random ones rarely hit: parallel
 * edges, a slit without width, and a box whose extreme positions are known.
 */
#include "platform/algorithms/no_fit_polygon.h"

#include <gtest/gtest.h>

#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

TVPolyline2D Box(double x0, double y0, double x1, double y1) { return TVPolyline2D::FromRect({x0, y0, x1, y1}); }

TGeosShape Moved(TVHPolygon polygon, TPoint2D by) {
  polygon.Transform(TMatrix2D().Translate(by));
  return TGeosShape::Polygon(polygon);
}

/// Tries positions all over the reach, and checks that the shapes just touch at every corner of the region.
void ExpectAgreesWithGeos(const TVHPolygon& moving, const TVHPolygon& fixed, TNfpMode mode, double reach) {
  // A position is the offset added to the moving shape's own coordinates. Outside gives the
  // offsets at which the shapes meet, mere touching included; Inside gives those at which the
  // fixed shape covers the moving one.
  const TVPolyline2DList loops = TNFPCalculator::CalcNFP({moving}, {fixed}, mode);
  const TGeosShape region = TGeosShape::Region(loops);
  const TGeosShape still = TGeosShape::Polygon(fixed);
  TRandomOutlines random(8);
  for (int probe = 0; probe < 150; ++probe) {
    // Every third probe stays near the middle, where a small region or a hole in it would
    // otherwise be missed.
    const TPoint2D p = random.PointWithin(probe % 3 == 0 ? reach / 8 : reach);
    const TGeosShape moved = Moved(moving, p);
    const bool expected = mode == TNfpMode::Inside ? still.Covers(moved) : still.Distance(moved) == 0;
    ASSERT_EQ(region.Covers(TGeosShape::Point(p)), expected) << p.X << ", " << p.Y;
  }
  for (const TVPolyline2D& loop : loops) {
    for (const TPoint2D p : loop) {
      const TGeosShape moved = Moved(moving, p);
      ASSERT_LT(moved.Boundary().Distance(still.Boundary()), 1e-4);
      // At a corner of the region the shapes may neither overlap nor stick out by more than
      // rounding. The check above adds that their outlines meet, so the region is not too small
      // either.
      ASSERT_LT((mode == TNfpMode::Inside ? moved.Difference(still) : moved.Intersection(still)).Area(), 1e-4 * reach);
    }
  }
  // The window lies off centre on purpose. Asking for a part of the region must give the same as
  // cutting the whole one.
  const TRect2D window{-reach / 7, -reach / 2, reach / 5, reach / 9};
  EXPECT_NEAR(TGeosShape::Region(TNFPCalculator::CalcNFP({moving}, {fixed}, mode, window)).Area(),
              region.OverlapArea(TGeosShape::Polygon(TVPolyline2D::FromRect(window))), 1e-3 * reach);
}

TEST(NoFitPolygon, ConcaveShapesWithHolesAgreeWithGeos) {
  TRandomOutlines random(9);
  for (const double size : {10.0, 400.0, 600000.0}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", round " << round);
      const TVHPolygon frame{random.Star(Org2D, size, 24, 0.7), random.Star(Org2D, size * 0.4, 11, 0.6)};
      const TVHPolygon small{random.Star(Org2D, size * 0.15, 14)};
      ExpectAgreesWithGeos(small, frame, TNfpMode::Outside, size);
      // With the roles swapped, the hole is in the moving shape.
      ExpectAgreesWithGeos(frame, small, TNfpMode::Outside, size);
      ExpectAgreesWithGeos(small, frame, TNfpMode::Inside, size);
    }
  }
}

TEST(NoFitPolygon, ParallelEdgesOpenNoCracks) {
  for (const double angle : {0.0, kPi / 4, 0.3, 1.1}) {
    SCOPED_TRACE(angle);
    // The teeth are 9, 11 and 10 wide, and the gaps 13 and 7. A tooth can thus enter the wide gap
    // but not the narrow one.
    TVPolyline2D comb{{0, 0},   {50, 0},  {50, 30}, {40, 30}, {40, 10}, {33, 10},
                      {33, 30}, {22, 30}, {22, 10}, {9, 10},  {9, 30},  {0, 30}};
    comb.Rotate(angle);
    TVPolyline2D opposite = comb;
    opposite.Rotate(kPi);
    ExpectAgreesWithGeos({comb}, {comb}, TNfpMode::Outside, 60);
    // The opposite comb is turned about the origin, so it starts on the far side of it. Unrotated,
    // the two meet at offsets of up to 100 by 60, hence the larger reach.
    ExpectAgreesWithGeos({opposite}, {comb}, TNfpMode::Outside, 100);
  }
}

TEST(NoFitPolygon, SlitWithoutWidthDoesNotUpsetIt) {
  for (double angle = 0.1; angle < 3; angle += 0.1) {
    // A plate of 50 by 50 has a square hole of 10 by 10, joined to its lower edge by a cut that
    // runs up and back along x = 20.
    TVPolyline2D keyhole{{0, 0},  {20, 0}, {20, 30}, {30, 30}, {30, 20}, {20, 20},
                         {20, 7}, {20, 0}, {50, 0},  {50, 50}, {0, 50}};
    TVPolyline2D box = Box(0, 0, 4, 4);
    keyhole.Rotate(angle);
    box.Rotate(angle);
    const TVPolyline2DList fits = TPartsPackNFP::Nfp(box, {TVHPolygon{keyhole}}, TNfpMode::Inside);
    // The slit itself may or may not survive the grid; it bars an area of 4 by 16.
    const double barred_by_slit = 46 * 46 - 14 * 14 - TGeosShape::Region(fits).Area();
    // A box of 4 has 46 by 46 positions, of which the hole bars 14 by 14. The slit bars 64 more if
    // it survives and nothing if it closes, and 32 give or take 32.1 admits both.
    EXPECT_NEAR(barred_by_slit, 32, 32.1) << angle;
  }
}

TEST(NoFitPolygon, BoxInAPlateReachesEachCorner) {
  const TVHPolygonList plate{TVHPolygon{Box(0, 0, 100, 50)}};
  const TVPolyline2DList fits = TPartsPackNFP::Nfp(Box(10, 10, 30, 20), plate, TNfpMode::Inside);
  // The result is an offset, not the corner of the box: its left edge at 10 reaches 0 with -10,
  // and its right edge at 30 reaches 100 with 70.
  EXPECT_EQ(CornerLimitPos(fits, TSheetCorner::LeftBottom), (TPoint2D{-10, -10}));
  EXPECT_EQ(CornerLimitPos(fits, TSheetCorner::LeftTop), (TPoint2D{-10, 30}));
  EXPECT_EQ(CornerLimitPos(fits, TSheetCorner::RightTop), (TPoint2D{70, 30}));
  EXPECT_EQ(CornerLimitPos(fits, TSheetCorner::RightBottom), (TPoint2D{70, -10}));
  EXPECT_TRUE(TPartsPackNFP::Nfp(Box(0, 0, 200, 200), plate, TNfpMode::Inside).empty());
}

}  // namespace
}  // namespace sheetnest
