/*
 * Compares the indexed loop with the plain path it was built from, which serves as the reference
 * for the same points.
 */
#include "platform/algorithms/indexed_loop.h"

#include <gtest/gtest.h>

#include "support/path_cases.h"

namespace sheetnest {
namespace {

TEST(IndexedLoop, AnswersAsThePathDoesAlsoLevelWithItsCorners) {
  TPathDice dice(3);
  std::vector<TLABPolyline> paths{
      {}, {TCircle2D{{}, 50}.ToArc()}, TLABPolyline::FromPoints(TVPolyline2D::FromRect({-9, 0, 9, 9}))};
  for (int i = 0; i < 30; ++i) {
    paths.push_back(dice.Loop(100));
    paths.back().SetIsClockwise(i % 2 == 0);
    // Dropping the last segment leaves some paths open, and the index has to agree on those too.
    if (i % 3 == 0) paths.back().pop_back();
  }
  for (const TLABPolyline& path : paths) {
    std::vector<TPoint2D> points{{}};
    for (const TLABSegline& segment : path) {
      // Shifting sideways keeps the height of a corner or middle. Shift 0 stays at the point
      // itself, 1e-7 lies barely beside it, and 200 far off.
      for (const TPoint2D near : {segment.StartPoint(), segment.EvalPoint(0.5), segment.Line().EvalPoint(0.5)}) {
        for (const double shift : {-200.0, -3.0, 0.0, 1e-7, 3.0, 200.0}) points.push_back(near + TPoint2D{shift, 0});
      }
      points.push_back(dice.PointIn({-100, -100, 100, 100}));
    }
    const TIndexedLoop loop(path);
    for (const TPoint2D point : points) {
      ASSERT_EQ(loop.RelationWithPoint(point), path.RelationWithPoint(point)) << point.X << ", " << point.Y;
    }
  }
}

}  // namespace
}  // namespace sheetnest
