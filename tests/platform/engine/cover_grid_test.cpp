/*
 * Holds the cover grid to exact overlap areas from GEOS. Shapes go through Material(), which
 * samples and turns them; Cover() fills the grid with them, and CandidatesFor() tells where a pose
 * may still go. A place that the grid rejects has to overlap for certain, while one that it keeps
 * may overlap or not. The second test repeats this on a window whose free places are known by
 * hand.
 */
#include "platform/engine/search/cover_grid.h"

#include "platform/engine/engine_fixture.h"

namespace sheetnest::engine_test {
namespace {

TVPolyline2DList Moved(TVPolyline2DList loops, TPoint2D by) {
  for (TVPolyline2D& loop : loops) loop.Translate(by);
  return loops;
}

TVPolyline2DList Material(const TLABHPolygon& contours, double angle = 0) {
  TVPolyline2DList loops = SampleMaterial({{std::make_shared<TLABHPolygonList>(1, contours), {}}});
  for (TVPolyline2D& loop : loops) loop.Rotate(angle);
  return loops;
}

// Whatever the grid rules out must overlap for certain; otherwise a free place would be lost.
TEST(CoverGrid, RulesOutOnlyPlacesWhereThePoseOverlapsAPiece) {
  const TRect2D room{0, 0, 600, 400};
  int ruled_out = 0;
  int overlapping = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TRandom random(seed);
    // The cells vary with the seed: seeds 1 to 4 give 4, 3, 2.4 and 6.
    TCoverGrid grid(room, 600.0 / (100 + 50 * (seed % 4)));
    std::optional<TGeosShape> pieces;
    for (int i = 0; i < 10; ++i) {
      const TPoint2D at{random.Between(0, 600), random.Between(0, 400)};
      const double radius = random.Between(20, 90);
      TLABHPolygon piece{Star(random, 7, radius)};
      if (i % 3 == 0) {
        // The star's edges stay at least 0.4 * cos(180 / 7 degrees), about 0.36 of the radius,
        // from its centre, so a hole of up to 0.3 lies wholly inside.
        piece.push_back(Circle(random.Between(0.1, 0.3) * radius));
        piece.back().SetIsClockwise(true);
      }
      const TVPolyline2DList loops = Moved(Material(piece, random.Between(0, kTwoPi)), at);
      grid.Cover(loops);
      pieces = pieces ? pieces->Union(TGeosShape::Region(loops)) : TGeosShape::Region(loops);
    }
    const TVPolyline2DList pose = Material({Star(random, 6, random.Between(15, 60))}, random.Between(0, kTwoPi));
    // The pose reaches at most 60 from its origin, so it stays in the room anywhere in 60..540 by
    // 60..340.
    const TRect2D range = room.InflatedRect(-60);
    const TCoverGrid::TCandidates candidates = grid.CandidatesFor(grid.CoreOf(pose), range);
    const auto overlaps = [&](TPoint2D place) {
      return TGeosShape::Region(Moved(pose, place)).OverlapArea(*pieces) > 0;
    };
    for (int i = 0; i < 150; ++i) {
      const TPoint2D place{random.Between(range.XMin, range.XMax), random.Between(range.YMin, range.YMax)};
      const bool overlap = overlaps(place);
      overlapping += overlap;
      const std::optional<double> next = candidates.NextAlong(place, range.XMax);
      ASSERT_TRUE(!next || *next >= place.X);
      if (next == place.X) continue;
      ++ruled_out;
      ASSERT_TRUE(overlap) << "seed " << seed << " at " << place.X << ", " << place.Y;
      // So does every place that the skip passes over.
      for (const double share : {0.3, 0.7, 0.999}) {
        // Without a next candidate the rest of the row is ruled out. The share ends at 0.999
        // because the candidate itself may be free.
        const double x = std::lerp(place.X, next.value_or(range.XMax), share);
        ASSERT_TRUE(overlaps({x, place.Y})) << "seed " << seed << " at " << x << ", " << place.Y;
      }
      const TRect2D box = TRect2D::AtPoint(place).InflatedRect(random.Between(1, 30)).Intersection(range);
      const std::optional<double> first = candidates.FirstWithin(box);
      // No place in the box left of the first candidate may be free, so the point just before it
      // on the lower edge has to overlap.
      const TPoint2D corner{std::min(box.XMax, first.value_or(box.XMax)) - 1e-6, box.YMin};
      if (corner.X > box.XMin) {
        ASSERT_TRUE(overlaps(corner)) << "seed " << seed;
      }
    }
  }
  // A grid that proved nothing would pass the rest.
  EXPECT_GT(ruled_out, overlapping / 3) << ruled_out << " of " << overlapping;
}

TEST(CoverGrid, KeepsATightWindowAndTellsWhenNothingFits) {
  const TRect2D room{0, 0, 300, 200};
  TCoverGrid grid(room, 1);
  TLABPolyline window = Rect(100, 80, {100, 60});
  window.SetIsClockwise(true);
  grid.Cover(Material({Rect(300, 200), window}));
  const TRect2D range{0, 0, 300, 200};
  const auto candidates = [&](double width, double height) {
    return grid.CandidatesFor(grid.CoreOf(Material({Rect(width, height, {-width / 2, -height / 2})})), range);
  };
  // The window spans 100..200 by 60..140. A pose 99 wide has 0.5 to spare on either side, so its
  // centre is free from 149.5 to 150.5.
  const TCoverGrid::TCandidates fits = candidates(99, 79);
  EXPECT_FALSE(fits.IsEmpty());
  EXPECT_EQ(fits.NextAlong({150, 100}, 300), 150);
  // It skips to a few cells short of where the pose fits, and never beyond.
  EXPECT_GE(fits.NextAlong({20, 100}, 300).value_or(0), 145);
  EXPECT_LE(fits.NextAlong({20, 100}, 300).value_or(0), 149.5);
  EXPECT_TRUE(candidates(110, 90).IsEmpty());
  EXPECT_FALSE(candidates(110, 90).AnyWithin(range));
}

}  // namespace
}  // namespace sheetnest::engine_test
