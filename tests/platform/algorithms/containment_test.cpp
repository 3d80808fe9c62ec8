/*
 * Checks how two loops are told to lie inside, around, apart or across one another, whether a loop
 * is simple, and how loops are nested into a tree. Random stars are judged by GEOS, while the
 * delicate cases of shared corners and edges have answers written by hand.
 */
#include "platform/algorithms/containment.h"

#include <gtest/gtest.h>

#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

using enum TContainment;

TVPolyline2D Box(double x0, double y0, double x1, double y1) { return TVPolyline2D::FromRect({x0, y0, x1, y1}); }

TContainment AskGeos(const TGeosShape& a, const TGeosShape& b) {
  // This serves random outlines only. For loops that merely touch, the distance is 0 and the
  // answer would be Crossing, and for equal loops Inside; PolyContains answers Apart and Crossing
  // there, as the next test demands.
  if (b.Covers(a)) return Inside;
  if (a.Covers(b)) return Contains;
  return a.Distance(b) > 0 ? Apart : Crossing;
}

TEST(Containment, AgreesWithGeosAtEveryScale) {
  TRandomOutlines random(2);
  for (const double size : {0.01, 50.0, 600000.0}) {
    for (int round = 0; round < 200; ++round) {
      const TVPolyline2D a = random.Star(Org2D, size * random.Between(0.1, 1), 12);
      const TVPolyline2D b = random.Star(random.PointWithin(size / 2), size * random.Between(0.1, 1), 9);
      ASSERT_EQ(TPolygonBasicAlgo::PolyContains(a, b, size * 1e-12),
                AskGeos(TGeosShape::Polygon(a), TGeosShape::Polygon(b)))
          << size << ", round " << round;
    }
  }
}

TEST(Containment, TouchingIsNotCrossing) {
  const TVPolyline2D ell{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
  // The boxes share edges with the L but stay on one side of it; the second just fills its notch.
  // The last triangle has its corners on the L, yet its long side cuts across the notch, so
  // looking at corners alone would not do.
  const std::pair<TVPolyline2D, TContainment> cases[] = {{Box(0, 0, 5, 5), Inside},
                                                         {Box(5, 5, 10, 10), Apart},
                                                         {Box(10, -3, 12, 0), Apart},
                                                         {Box(0, 0, 10, 10), Contains},
                                                         {ell, Crossing},
                                                         {{{0, 0}, {10, 5}, {5, 10}}, Crossing}};
  for (const double angle : {0.0, 0.7}) {
    // The loop is copied, since rotating it in place would carry the first angle over into the
    // second round.
    for (auto [loop, expected] : cases) {
      TVPolyline2D turned = ell;
      turned.Rotate(angle);
      loop.Rotate(angle);
      EXPECT_EQ(TPolygonBasicAlgo::PolyContains(loop, turned), expected) << loop.Area() << " at " << angle;
    }
  }
}

TEST(Containment, TellsSimpleLoops) {
  // A repeated point is harmless. Crossing edges, a corner resting on another edge, and a loop
  // folded flat are not simple.
  EXPECT_TRUE(TPolygonBasicAlgo::IsSimple({{0, 0}, {4, 0}, {4, 0}, {0, 3}}));
  EXPECT_FALSE(TPolygonBasicAlgo::IsSimple({{0, 0}, {9, 9}, {9, 0}, {0, 4}}));
  EXPECT_FALSE(TPolygonBasicAlgo::IsSimple({{0, 0}, {8, 0}, {8, 4}, {4, 0}, {0, 4}}));
  EXPECT_FALSE(TPolygonBasicAlgo::IsSimple({{0, 0}, {4, 0}, {8, 0}}));
}

TEST(Containment, TreeFindsTheSmallestLoopAround) {
  const TVPolyline2DTree tree(
      {Box(4, 4, 5, 5), Box(0, 0, 10, 10), Box(20, 0, 21, 1), Box(0, 2, 8, 8), Box(9, 9, 12, 12)});
  std::vector<int> parents;
  for (const auto& node : tree.Nodes()) parents.push_back(node.Parent);
  // Box 0 lies in both 3 and 1 and gets the smaller one. Box 3 touches the edge of box 1 and still
  // belongs to it, while box 4 crosses that edge and stays a root.
  EXPECT_EQ(parents, (std::vector{3, -1, -1, 1, -1}));
  // Levels alternate in sign: box 3 is a hole of 48, and box 0 an island within it.
  EXPECT_DOUBLE_EQ(tree.CreateHPolygons().Area(), 1 + 100 + 1 - 48 + 9);
}

}  // namespace
}  // namespace sheetnest
