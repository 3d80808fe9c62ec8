/*
 * Checks the search for the rotation that carries one set of points onto another, and the order of
 * rotational symmetry of a single loop. TurnedAndReordered makes the second set, shifted and
 * listed backwards, so neither position nor order can give the answer.
 */
#include "platform/algorithms/symmetry.h"

#include <gtest/gtest.h>

#include "platform/geometry/path.h"

namespace sheetnest {
namespace {

TVPolyline2D TurnedAndReordered(TVPolyline2D points, double degrees) {
  points.Transform(TMatrix2D().Rotate(DegToRad(degrees)).Translate({700, -30}));
  points.Reverse();
  return points;
}

TEST(Symmetry, FindsTheTurnBetweenTwoSetsOfPoints) {
  const TVPolyline2D scalene{{0, 0}, {40, 0}, {5, 20}};
  const TVPolyline2D square{{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  // The smallest equivalent turn is expected: a square repeats after 90 degrees, so 100 becomes 10
  // with four solutions, and two points repeat after 180, so 200 becomes 20.
  const std::tuple<TVPolyline2D, double, double, int> cases[] = {
      {scalene, 250, 250, 1}, {scalene, 0, 0, 1}, {square, 100, 10, 4}, {{{0, 0}, {7, 1}}, 200, 20, 2}};
  for (const auto& [points, turn, smallest, count] : cases) {
    const auto match = TSymmetryWyx::PosEqual(points, TurnedAndReordered(points, turn), 0.1).value();
    EXPECT_NEAR(match.Degrees, smallest, 1e-7);
    EXPECT_EQ(match.Count, count);
  }
  // A mirror image is not a rotation and must not match.
  EXPECT_FALSE(TSymmetryWyx::PosEqual(scalene, {{0, 0}, {-40, 0}, {-5, 20}}, 0.1));
  EXPECT_FALSE(TSymmetryWyx::PosEqual(scalene, square, 0.1));
}

TEST(Symmetry, TellsTheOrderOfALoop) {
  // The extra point at (10, 0) lies on a straight side and must not lower the order of the
  // rectangle. A sampled circle is capped at kMaxOrder.
  const std::pair<TVPolyline2D, std::optional<int>> cases[] = {
      {TVPolyline2D::FromRect({0, 0, 3, 3}), 4},
      {{{0, 0}, {10, 0}, {30, 0}, {30, 20}, {0, 20}}, 2},
      {{{0, 0}, {30, 0}, {30, 20}, {12, 20}, {10, 15}, {8, 20}, {0, 20}}, std::nullopt},
      {TLABPolyline{TLABSegline(TCircle2D{Org2D, 20}.ToArc())}.Sample(0.01), TSymmetry::kMaxOrder}};
  for (const auto& [loop, order] : cases) EXPECT_EQ(TSymmetry::IsRotateSymmetry(TurnedAndReordered(loop, 17)), order);
}

}  // namespace
}  // namespace sheetnest
