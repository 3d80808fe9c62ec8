/*
 * Checks how separate outlines and loose lines become one contour. TryMerge is judged by its
 * quality grade and the area it finds, Merge by the clusters of touching loops, and TClosedLoops
 * by the loops it counts once outlines are linked into shared TTopoNodes. Box and Sides supply
 * squares whose areas can be worked out by hand.
 */
#include "platform/algorithms/polygon_merge.h"

#include <gtest/gtest.h>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/closed_loops.h"
#include "platform/algorithms/containment.h"

namespace sheetnest {
namespace {

TVPolyline2D Box(double x0, double y0, double x1, double y1) { return TVPolyline2D::FromRect({x0, y0, x1, y1}); }

/// The sides of a square of 10, each too long at both ends by `excess`.
TVPolyline2DList Sides(double excess) {
  TVPolyline2DList sides;
  for (int i = 0; i < 4; ++i) {
    // A negative excess shortens the side: with -0.07 each end stops 0.07 before its corner, which
    // leaves a gap of about 0.1 across it.
    const TLine2D side = Box(0, 0, 10, 10).Line(i).Extended(excess, excess);
    sides.push_back({side.StartPoint, side.EndPoint});
  }
  return sides;
}

TEST(TryMerge, FindsOneOutlineOrSaysWhyNot) {
  using enum TMergeQuality;
  // An island inside the outline is not subtracted, so the sides around a hole still give 100. The
  // shared edge gives 100 + 10 * 6 = 160. The open cell fails because its line ends at (11, 10), a
  // whole unit from the box.
  const struct {
    const char* Name;
    TVPolyline2DList Closed;
    TVPolyline2DList Open;
    double Tol;
    TMergeQuality Quality;
    double Area;
  } cases[] = {
      {"sides around a hole", {Box(2, 2, 4, 4)}, Sides(0), 0.0025, Exact, 100},
      {"gaps too wide", {Box(2, 2, 4, 4)}, Sides(-0.07), 0.0025, Failed, 0},
      {"gaps bridged", {}, Sides(-0.07), 0.0755, Exact, 100},
      {"slight overshoot", {}, Sides(0.002), 0.0025, Exact, 100},
      {"overshoot", {}, Sides(0.5), 0.0025, Loose, 100},
      {"shared edge", {Box(0, 0, 10, 10), Box(10, 2, 20, 8)}, {}, 0.0025, Exact, 160},
      {"shared corner", {Box(0, 0, 10, 10), Box(10, 10, 12, 12)}, {}, 0.002, Exact, 104},
      {"apart", {Box(0, 0, 10, 10), Box(11, 0, 12, 1)}, {}, 0.0025, Failed, 0},
      {"open cell", {Box(0, 0, 10, 10)}, {{{10, 0}, {20, 0}, {20, 10}, {11, 10}}}, 0.0025, Failed, 0},
      {"one line", {}, {{{0, 0}, {0.5, 0}}}, 0.0025, Failed, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const TMergeResult result = TryMerge(test.Closed, test.Open, test.Tol);
    EXPECT_EQ(result.Quality, test.Quality);
    EXPECT_NEAR(result.Polygon.Area(), test.Area, 0.15);
    // A failed merge may have no contour at all, so emptiness is tested before front().
    EXPECT_TRUE(result.Polygon.empty() || TPolygonBasicAlgo::IsSimple(result.Polygon.front()));
  }
}

TEST(Clusters, FollowContactNotContainment) {
  const TMPolygonList loops{Box(0, 0, 10, 10), Box(2, 2, 3, 3), Box(14, 0, 20, 5), Box(10, 1, 15, 2),
                            Box(30, 0, 31, 1)};
  // Box 3 touches box 0 at x = 10 and overlaps box 2 between 14 and 15, which ties the three
  // together. Box 1 lies inside box 0 without touching it and so stays alone.
  EXPECT_EQ(loops.Merge(), (std::vector<TMPolygonList::TCluster>{{0, 2, 3}, {1}, {4}}));
}

TEST(ClosedLoops, CountsTheBoundaryAndItsFaces) {
  TVPolyline2DList slivers;
  // Each open line becomes a thin closed outline reaching 0.001 to either side, which adds about
  // 40 * 0.001 = 0.04 to the area of the square.
  for (const TVPolyline2D& side : Sides(0)) slivers.push_back(TPolyOffsetter::OffsetOutline(side, 0.001));
  // The count is the outer boundary plus the faces: two overlapping squares have three faces, so
  // 4, and a united area of 100 + 100 - 25 = 175. A contour drawn twice counts once.
  const struct {
    const char* Name;
    TVPolyline2DList Outlines;
    int Count;
    double Area;
    bool Simple = true;
    bool Inner = false;
  } cases[] = {
      {"one contour", {Box(0, 0, 10, 10)}, 2, 100},
      {"drawn twice", {Box(0, 0, 10, 10), Box(0, 0, 10, 10)}, 2, 100},
      {"four open lines", slivers, 2, 100.04},
      {"overlapping", {Box(0, 0, 10, 10), Box(5, 5, 15, 15)}, 4, 175},
      {"corner to corner", {Box(0, 0, 10, 10), Box(10, 10, 12, 12)}, 3, 104, false},
      {"island", {Box(0, 0, 10, 10), Box(2, 2, 4, 4)}, 3, 100, true, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TTopoNodes nodes;
    for (const TVPolyline2D& outline : test.Outlines) nodes.LinkPoints(outline);
    const TClosedLoops loops(nodes);
    EXPECT_EQ(loops.LoopCount(), test.Count);
    EXPECT_NEAR(loops.Outline().Area(), test.Area, 0.001);
    EXPECT_EQ(TPolygonBasicAlgo::IsSimple(loops.Outline()), test.Simple);
    EXPECT_EQ(loops.HasInnerLoop(), test.Inner);
  }
}

}  // namespace
}  // namespace sheetnest
