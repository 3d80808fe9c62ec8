#include "platform/engine/engine_fixture.h"
#include "platform/engine/nofit/convolution.h"
#include "platform/engine/nofit/no_fit_polygon.h"
#include "platform/engine/nofit/outline.h"
#include "support/random_outlines.h"

namespace sheetnest::engine_test {
namespace {

TVPolyline2DList Cover(const TLABHPolygonList& contours, double distance = 0, int max_vertices = 100) {
  return CoverMembers({{std::make_shared<TLABHPolygonList>(contours), {}}}, distance, {max_vertices, 0});
}

TGeosShape Moved(TVPolyline2DList loops, TPoint2D by) {
  for (TVPolyline2D& loop : loops) loop.Translate(by);
  return TGeosShape::Region(loops);
}

TEST(Outline, CoversTheTrueContoursAndTheirGapAtAnyDetail) {
  TRandom random(2);
  const TLABPolyline drop{TBezierSegment2D{{0, 0}, {120, -60}, {120, 90}, {0, 30}}, TLine2D{{0, 30}, {0, 0}}};
  const TLABHPolygon shapes[] = {{Circle(80), Circle(30, {20, 5})}, {Cup(90, 70)}, {Star(random, 200, 100)}, {drop}};
  for (const TLABHPolygon& shape : shapes) {
    for (const double distance : {0.0, 1.5}) {
      const TGeosShape needed = TGeosShape::Polygon(Sampled(shape)).Buffer(distance);
      for (const int vertices : {8, 30, 300}) {
        const TVPolyline2DList loops = Cover({shape}, distance, vertices);
        for (const TVPolyline2D& loop : loops) EXPECT_TRUE(TGeosShape::Polygon(loop).IsValid());
        EXPECT_TRUE(TGeosShape::Region(loops).Covers(needed, 0.0015));
        EXPECT_LE(std::ssize(loops.front()), vertices);
      }
      EXPECT_LT(TGeosShape::Region(Cover({shape}, distance, 1000)).Area(), 1.01 * needed.Area());
    }
  }
}

TEST(Outline, KeepsTheLargestHolesWhenThereAreMany) {
  TLABHPolygon plate{Rect(1300, 60)};
  double x = 5;
  for (int side = 2; side <= 41; ++side) {
    plate.push_back(Rect(side, side, {x, 5}));
    x += side + 5;
  }
  std::vector<double> holes;
  for (const TVPolyline2D& loop : Cover({plate}, 0, 1000)) {
    if (loop.IsClockwise()) holes.push_back(RoundTo(loop.AreaAbs(), 6));
  }
  ASSERT_EQ(holes.size(), 32U);
  EXPECT_EQ(*std::ranges::min_element(holes), 10 * 10);
  EXPECT_EQ(*std::ranges::max_element(holes), 41 * 41);
}

/// Teeth with jagged sides and narrow slots between them, so that what one side may add often runs into the next.
TVPolyline2D Comb(TRandomOutlines& random, int teeth) {
  constexpr int kSidePoints = 8;
  TVPolyline2D loop{{0, 0}, {10.0 * teeth, 0}};
  for (int tooth = teeth - 1; tooth >= 0; --tooth) {
    const double height = random.Between(20, 60);
    for (int step = 0; step < kSidePoints; ++step) {
      loop.push_back({10.0 * tooth + 9.5 + random.Between(-0.4, 0.4), 5 + height * step / kSidePoints});
    }
    for (int step = kSidePoints; step > 0; --step) {
      loop.push_back({10.0 * tooth + 0.5 + random.Between(-0.4, 0.4), 5 + height * step / kSidePoints});
    }
  }
  return loop;
}

TEST(Outline, ThinsALoopTheSameWhetherItsEdgesAreIndexedOrWalked) {
  for (const unsigned seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
    TRandomOutlines random(seed);
    std::vector<TVPolyline2D> loops{Comb(random, static_cast<int>(random.Between(20, 120)))};
    for (const double core : {0.05, 0.4, 0.95, 0.999}) {
      TVPolyline2D star = random.Star({}, random.Between(1, 500), static_cast<int>(random.Between(70, 900)), core);
      star.pop_back();
      loops.push_back(std::move(star));
    }
    for (std::size_t i = 0, count = loops.size(); i < count; ++i) {
      loops.push_back(loops[i]);
      loops.back().Reverse();
    }
    for (const TVPolyline2D& loop : loops) {
      const int size = static_cast<int>(loop.size());
      for (const int vertices : {4, 16, size / 3, size}) {
        const TVPolyline2D walked = ThinOutwards(loop, vertices, std::numeric_limits<int>::max());
        ASSERT_EQ(ThinOutwards(loop, vertices, 0), walked) << "seed " << seed << ", " << size << " points to "
                                                           << vertices << ", clockwise " << loop.IsClockwise();
        EXPECT_TRUE(vertices == size || walked.size() < loop.size());
      }
    }
  }
}

// Whole-number shapes at whole-number offsets touch along edges and at corners all the time.
TEST(NoFitPolygon, AgreesWithGeosOnOverlapAndLeadsOutOfIt) {
  TRandom random(3);
  const TLABPolyline comb = Loop({{0, 0},
                                  {50, 0},
                                  {50, 30},
                                  {40, 30},
                                  {40, 10},
                                  {30, 10},
                                  {30, 30},
                                  {20, 30},
                                  {20, 10},
                                  {10, 10},
                                  {10, 30},
                                  {0, 30}});
  const TVPolyline2DList shapes[] = {Cover({{Rect(10, 20)}}),
                                     Cover({{Angle(40, 10)}}),
                                     Cover({{comb}}),
                                     Cover({{Rect(70, 70), Rect(50, 50, {10, 10})}}),
                                     Cover({{Cup(40, 25)}}),
                                     Cover({{Star(random, 25, 40)}}),
                                     Cover({{Rect(10, 10)}, {Rect(10, 10, {40, 0})}})};
  for (const TVPolyline2DList& fixed : shapes) {
    for (const TVPolyline2DList& moving : shapes) {
      const TNoFitPolygon polygon(TraceNoFitLoops(fixed, moving));
      const TGeosShape still = TGeosShape::Region(fixed);
      for (int i = 0; i < 150; ++i) {
        const TPoint2D on_grid{10.0 * random.Below(13) - 60, 10.0 * random.Below(13) - 60};
        const TPoint2D offset = i % 2 == 0 ? on_grid : on_grid + TPoint2D{random.Between(0, 10), random.Between(0, 10)};
        const TPoint2D way = polygon.WayOut(offset);
        SCOPED_TRACE(testing::Message() << &fixed - shapes << " " << &moving - shapes << " " << offset.X << " "
                                        << offset.Y);
        ASSERT_EQ(way != Org2D, still.OverlapArea(Moved(moving, offset)) > 1e-9);
        ASSERT_EQ(way != Org2D, polygon.Cast(offset, {1, 0}).Leaves);
        ASSERT_LT(still.OverlapArea(Moved(moving, offset + way)), 1e-3);
        ASSERT_TRUE(way == Org2D || still.Distance(Moved(moving, offset + way)) < 1e-5);
      }
    }
  }
}

}  // namespace
}  // namespace sheetnest::engine_test
