/*
 * Checks the chain from contours to placements: contours are covered by loops with a vertex limit,
 * pairs of loop sets are traced into no-fit polygons, and a store shares those polygons between
 * poses. Each stage is held against an independent answer, such as GEOS geometry, a plain walk
 * over the edges or a second setting of the same function. Cover supplies the loops for most of
 * the outline tests and for the overlap test, which hands them to TraceNoFitLoops. Random shapes
 * come from fixed seeds, so a failure can be repeated.
 */
#include <thread>

#include "platform/engine/engine_fixture.h"
#include "platform/engine/nofit/convolution.h"
#include "platform/engine/nofit/no_fit_polygon.h"
#include "platform/engine/nofit/outline.h"
#include "platform/engine/search/no_fit_store.h"
#include "support/random_outlines.h"

namespace sheetnest::engine_test {
namespace {

TVPolyline2DList Cover(const TLABHPolygonList& contours, double distance = 0, int max_vertices = 100) {
  return CoverMembers({{std::make_shared<TLABHPolygonList>(contours), {}}}, distance, {max_vertices, 0});
}

// The loops come in by value, so the caller's set stays where it is and can be moved again by the
// next offset.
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
        // A loop may lie outside the needed region but may not cut into it by more than this
        // tolerance, however few vertices it gets. The vertex limit is checked on the first loop
        // only.
        EXPECT_TRUE(TGeosShape::Region(loops).Covers(needed, 0.0015));
        EXPECT_LE(std::ssize(loops.front()), vertices);
      }
      // Covering alone would also pass for a loop that is far too big, so with plenty of vertices
      // the area must stay within one percent of what is needed.
      EXPECT_LT(TGeosShape::Region(Cover({shape}, distance, 1000)).Area(), 1.01 * needed.Area());
    }
  }
}

TEST(Outline, KeepsTheLargestHolesWhenThereAreMany) {
  TLABHPolygon plate{Rect(1300, 60)};
  double x = 5;
  // Forty square holes with sides 2 to 41 stand in a row, 5 apart. The last ends at x = 1060, well
  // inside the plate.
  for (int side = 2; side <= 41; ++side) {
    plate.push_back(Rect(side, side, {x, 5}));
    x += side + 5;
  }
  std::vector<double> holes;
  for (const TVPolyline2D& loop : Cover({plate}, 0, 1000)) {
    if (loop.IsClockwise()) holes.push_back(RoundTo(loop.AreaAbs(), 6));
  }
  ASSERT_EQ(holes.size(), 32U);
  // With 32 of the 40 holes left, the eight smallest, sides 2 to 9, must be the ones that were
  // filled in.
  EXPECT_EQ(*std::ranges::min_element(holes), 10 * 10);
  EXPECT_EQ(*std::ranges::max_element(holes), 41 * 41);
}

/// Teeth with jagged sides and narrow slots between them, so that what one side may add often runs into the next.
TVPolyline2D Comb(TRandomOutlines& random, int teeth) {
  constexpr int kSidePoints = 8;
  // The loop runs counterclockwise: along the base, then tooth by tooth from right to left, up the
  // right side and down the left. It has 2 + 16 * teeth points, and its last point joins the first
  // without repeating it.
  TVPolyline2D loop{{0, 0}, {10.0 * teeth, 0}};
  for (int tooth = teeth - 1; tooth >= 0; --tooth) {
    const double height = random.Between(20, 60);
    for (int step = 0; step < kSidePoints; ++step) {
      // Within a tooth's ten units the right side stays between 9.1 and 9.9 and the left between
      // 0.1 and 0.9, so slots are 0.2 to 1.8 wide and the sides never cross.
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
    // The count is read once, before the vector grows, or the loop would chase its own additions.
    // Five loops become ten, each in both directions.
    for (std::size_t i = 0, count = loops.size(); i < count; ++i) {
      loops.push_back(loops[i]);
      loops.back().Reverse();
    }
    for (const TVPolyline2D& loop : loops) {
      const int size = static_cast<int>(loop.size());
      for (const int vertices : {4, 16, size / 3, size}) {
        // The third argument picks the method: the largest int keeps to walking, 0 brings in the
        // index. Both must return the same points in the same order, not just similar shapes.
        const TVPolyline2D walked = ThinOutwards(loop, vertices, std::numeric_limits<int>::max());
        ASSERT_EQ(ThinOutwards(loop, vertices, 0), walked) << "seed " << seed << ", " << size << " points to "
                                                           << vertices << ", clockwise " << loop.IsClockwise();
        // A limit equal to the size allows the loop to stay as it is. A smaller one must remove at
        // least one point, but reaching the limit is not demanded here.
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
  // The frame's 50 by 50 hole, the comb's slots and the gap between the two separate squares let
  // one shape rest free inside or between parts of another.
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
        // Even rounds keep to multiples of ten, where edges and corners coincide; odd rounds add a
        // fraction to reach general positions.
        const TPoint2D offset = i % 2 == 0 ? on_grid : on_grid + TPoint2D{random.Between(0, 10), random.Between(0, 10)};
        const TPoint2D way = polygon.WayOut(offset);
        SCOPED_TRACE(testing::Message() << &fixed - shapes << " " << &moving - shapes << " " << offset.X << " "
                                        << offset.Y);
        // Touching is not overlap: a 10 by 20 rectangle moved by (10, 0) from its twin shares an
        // edge with it, the common area is 0, and the way out must be zero.
        ASSERT_EQ(way != Org2D, still.OverlapArea(Moved(moving, offset)) > 1e-9);
        // A ray starting inside the no-fit polygon first meets the boundary on its way out, so
        // Leaves has to agree with the overlap test.
        ASSERT_EQ(way != Org2D, polygon.Cast(offset, {1, 0}).Leaves);
        ASSERT_LT(still.OverlapArea(Moved(moving, offset + way)), 1e-3);
        // A move that is too long would also end the overlap, so the shapes must still be in
        // contact afterwards.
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
      // A corner exactly on the ray's line counts as not above it, so a line passing through a
      // corner from one side to the other is counted on one of its two edges, not both. Edges
      // along the ray are skipped, and the division below cannot be by zero.
      if ((start_side > 0) == (end_side > 0)) continue;
      // From (5, 5) towards (1, 0), the edge (10, 0) to (10, 10) has sides -5 and 5, so the
      // crossing is halfway along, at (10, 5), distance 5. The end side is positive, so the ray
      // leaves.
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
  // Reversing the star turns it against the outer loops, which is what makes it a hole.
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
    // Starting at the corners as well puts rays exactly on vertices and, for the rectangles, along
    // edges.
    for (const TVPolyline2D& loop : polygon_loops) starts.insert(starts.end(), loop.begin(), loop.end());
    for (int i = 0; i < 400; ++i) starts.push_back(random.PointWithin(150));
    for (const TPoint2D from : starts) {
      const double angle = random.Between(0, kTwoPi);
      for (const TPoint2D direction : {TPoint2D{1, 0}, TPoint2D{0, -1}, TPoint2D::FromPolar(1, angle)}) {
        const TNoFitPolygon::THit hit = polygon.Cast(from, direction);
        const TNoFitPolygon::THit plain = PlainCast(polygon_loops, from, direction);
        SCOPED_TRACE(testing::Message() << &polygon_loops - loops << " " << from.X << " " << from.Y);
        // The comparison is exact, with no tolerance, so a change in the order of arithmetic
        // inside Cast can fail here even when the geometry is right.
        ASSERT_EQ(hit.Distance, plain.Distance);
        ASSERT_EQ(hit.Leaves, plain.Leaves);
      }
    }
  }
}

// Enough bodies that every part of the store holds many polygons, asked for by several threads at once.
TEST(NoFitStoreThreads, HandEachPairOfPosesTheOnePolygonOfItsBodiesAndTurn) {
  constexpr int kBodies = 40;
  constexpr int kThreads = 4;
  TProblem problem;
  for (int body = 0; body < kBodies; ++body) {
    const auto contours = std::make_shared<TLABHPolygonList>(TLABHPolygonList{{Rect(10 + body, 20 + body % 7)}});
    problem.Bodies.push_back({.Members = {{contours, {}}}, .Gap = 1});
    // Body b gets poses 2b and 2b + 1, unturned and turned by a quarter, which makes 80 poses and
    // 6400 ordered pairs.
    for (const double angle : {0.0, kTwoPi / 4}) problem.Poses.push_back({.Body = body, .Angle = angle});
  }
  TNoFitStore store(problem, 1);
  const int poses = std::ssize(problem.Poses);
  std::vector<std::vector<const TNoFitPolygon*>> seen(kThreads, std::vector<const TNoFitPolygon*>(poses * poses));
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    // The thread number is captured by value because the loop variable changes while the threads
    // run.
    threads.emplace_back([&, thread] {
      // Each thread goes through the pairs in an order of its own: steps prime to their number visit every one.
      constexpr int kSteps[kThreads] = {1, 3, 7, 11};
      for (int i = 0; i < poses * poses; ++i) {
        const int pair = (i * kSteps[thread] + thread * 37) % (poses * poses);
        // Each thread writes only to its own row, sized beforehand, so these writes need no lock.
        seen[thread][pair] = store.Get(pair / poses, pair % poses).Polygon.get();
      }
    });
  }
  // Destroying a jthread joins it, so all rows are complete before they are read below.
  threads.clear();

  // The same two bodies at the same turn share one polygon, whichever of them moves and whichever thread asks first.
  const auto key = [&](int moving, int fixed) {
    if (std::pair(problem.Poses[moving].Body, moving) < std::pair(problem.Poses[fixed].Body, fixed)) {
      std::swap(moving, fixed);
    }
    const TPose& a = problem.Poses[moving];
    const TPose& b = problem.Poses[fixed];
    const int quarters = static_cast<int>(std::lround((a.Angle - b.Angle) / (kTwoPi / 4)));
    return std::tuple(b.Body, a.Body, (quarters + 4) % 4);
  };
  std::map<std::tuple<int, int, int>, const TNoFitPolygon*> by_key;
  std::set<const TNoFitPolygon*> distinct;
  for (int pair = 0; pair < poses * poses; ++pair) {
    const TNoFitPolygon* const polygon = seen[0][pair];
    ASSERT_NE(polygon, nullptr);
    for (int thread = 1; thread < kThreads; ++thread) ASSERT_EQ(seen[thread][pair], polygon) << pair;
    // Rectangles overlap wherever their boxes do, so the polygon's box tells whose polygon it is.
    const TPosePair pose_pair = store.Get(pair / poses, pair % poses);
    ASSERT_EQ(pose_pair.Polygon.get(), polygon);
    TRect2D box;
    // The polygon is shared between poses, so the x and y axes are first turned into its own frame
    // before its extent is measured along them.
    for (const auto& loop : polygon->LoopBounds(pose_pair.ToPolygon({1, 0}), pose_pair.ToPolygon({0, 1}))) {
      box.Extend(loop.Box);
    }
    ASSERT_TRUE(box.Equals(store.OverlapBound(pair / poses, pair % poses), 0.01)) << pair;
    // An existing key keeps its first polygon, so the next check fails if two pairs with one key
    // were given different polygons.
    const auto [entry, is_new] = by_key.try_emplace(key(pair / poses, pair % poses), polygon);
    ASSERT_EQ(entry->second, polygon) << pair;
    distinct.insert(polygon);
  }
  // This is the other direction: different keys must not share a polygon. There are 780 pairs of
  // different bodies with 3 turns each and 40 single bodies with 2, so 2420 keys.
  EXPECT_EQ(distinct.size(), by_key.size());
  EXPECT_EQ(store.Get(3, 8).Polygon.get(), seen[0][3 * poses + 8]);
}

}  // namespace
}  // namespace sheetnest::engine_test
