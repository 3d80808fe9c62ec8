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

/// Every edge in turn, with nothing worked out ahead.
TNoFitPolygon::THit PlainCast(const TVPolyline2DList& loops, TPoint2D from, TPoint2D direction) {
  TNoFitPolygon::THit hit;
  for (const TVPolyline2D& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const TPoint2D start = loop[i];
      const TPoint2D end = loop[(i + 1) % loop.size()];
      const double start_side = direction.CrossMul(start - from);
      const double end_side = direction.CrossMul(end - from);
      if ((start_side > 0) == (end_side > 0)) continue;
      const TPoint2D crossing = start + (end - start) * (start_side / (start_side - end_side));
      const double distance = (crossing - from).DotMul(direction);
      if (distance >= 0 && distance < hit.Distance) hit = {distance, end_side > 0};
    }
  }
  return hit;
}

// Long loops, short ones and holes; rays from corners and along edges as well as from anywhere.
TEST(NoFitPolygon, CastsRaysToTheSameBitAsAWalkOverEveryEdge) {
  TRandomOutlines random(5);
  const auto open = [](TVPolyline2D loop) {
    loop.pop_back();
    return loop;
  };
  const auto hole = [&](TPoint2D center, double radius, int corners) {
    TVPolyline2D loop = open(random.Star(center, radius, corners));
    std::ranges::reverse(loop);
    return loop;
  };
  TVPolyline2D square = open(TVPolyline2D::FromRect({-20, -20, 20, 20}));
  std::ranges::reverse(square);
  const TVPolyline2DList loops[] = {
      {open(random.Star({}, 100, 300)), hole({30, 0}, 20, 70), hole({-40, 10}, 15, 5), square},
      {open(random.Star({}, 50, 4)), open(random.Star({200, 0}, 50, 129))},
      {open(TVPolyline2D::FromRect({0, 0, 10, 10}))}};
  for (const TVPolyline2DList& polygon_loops : loops) {
    const TNoFitPolygon polygon(polygon_loops);
    std::vector<TPoint2D> starts;
    for (const TVPolyline2D& loop : polygon_loops) starts.insert(starts.end(), loop.begin(), loop.end());
    for (int i = 0; i < 400; ++i) starts.push_back(random.PointWithin(150));
    for (const TPoint2D from : starts) {
      const double angle = random.Between(0, kTwoPi);
      for (const TPoint2D direction : {TPoint2D{1, 0}, TPoint2D{0, -1}, TPoint2D::FromPolar(1, angle)}) {
        const TNoFitPolygon::THit hit = polygon.Cast(from, direction);
        const TNoFitPolygon::THit plain = PlainCast(polygon_loops, from, direction);
        SCOPED_TRACE(testing::Message() << &polygon_loops - loops << " " << from.X << " " << from.Y);
        ASSERT_EQ(hit.Distance, plain.Distance);
        ASSERT_EQ(hit.Leaves, plain.Leaves);
      }
    }
  }
}

}  // namespace
}  // namespace sheetnest::engine_test
