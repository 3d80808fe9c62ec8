/*
 * Compares the four shapes a part derives from its drawing: the original one that keeps arcs and
 * curves, and the sampled engine, accurate and precise ones. Most tests build a small drawing,
 * read the views and check hole counts, areas or directions. The random ones use fixed seeds and
 * let GEOS judge whether a view covers the cuts or keeps out of the material, for the part and for
 * its mirrored twin. The last tests call the functions that join, repair and convert single loops
 * directly.
 */
#include "model/parts/part_views.h"

#include <array>

#include "model/parts/part_outline.h"
#include "model/parts/shape_loops.h"
#include "model/sheet_fixture.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/point_shape.h"
#include "support/geos_oracle.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

// Tolerance for sampling curves before GEOS sees them. The checks built on it allow 0.011 or more,
// so the sampling error stays far below what they measure.
constexpr double kFine = 0.0005;

// The first loop is taken as the outer boundary and the others as holes, so the order of the loops
// matters.
TGeosShape RegionOf(const TLABHPolygon& polygon) {
  TVHPolygon sampled;
  for (const TLABPolyline& loop : polygon) sampled.push_back(loop.Sample(kFine));
  return TGeosShape::Polygon(sampled);
}

// The paths become bare lines without area, so open strokes count in the comparison just as closed
// contours do.
TGeosShape CutsOf(TWyxNestPart& part) {
  TGeoGeometry geometry;
  part.DrawPaths(geometry);
  TVPolyline2DList strokes;
  for (const TLABPolyline& path : geometry.Paths) strokes.push_back(path.Sample(kFine));
  return TGeosShape::Lines(strokes);
}

/// In the original, the engine, the accurate and the precise view.
std::vector<std::size_t> HoleCounts(const TWyxNestPart& part) {
  // The outer loop is subtracted from each size. The sizes are unsigned, so a part without an
  // outline would give a huge number here instead of 0.
  return {part.GetOriShape().front().size() - 1, part.GetShape().front().size() - 1,
          part.GetAccuratePolygons().front().size() - 1, part.GetPreciseShape().front().size() - 1};
}

/// A 500 by 200 plate with those shapes, none of which is marked as filled.
std::shared_ptr<TWyxNestOriginPart> PlateWith(const TWyxShapeList& shapes) {
  auto part = MakePart({MakeRect({0, 0, 500, 200})});
  for (const auto& shape : shapes) part->GetShapes().Add(shape);
  return part;
}

// Changes the shape that is passed in, not a copy, and hands it back so that an edited shape can
// be written inside a list.
template <class Shape, class Edit>
std::shared_ptr<Shape> Edited(std::shared_ptr<Shape> shape, Edit edit) {
  edit(*shape);
  return shape;
}

std::shared_ptr<TWyxNestOriginPart> PartOfPieces(const TLABPolyline& outline) {
  TWyxShapeList pieces;
  for (const TLABSegline& segment : outline) {
    // The number of pieces so far is the index of the segment, so segments 0, 2, 4 and so on are
    // reversed and the pieces do not run head to tail.
    pieces.push_back(TWyxCurve::FromPath({pieces.size() % 2 ? segment : segment.Reversed()}));
  }
  auto part = MakePart(pieces);
  // The closed path is set as the outline, with the loose curves named as the pieces it is made
  // of.
  part->SetOutLineB(TWyxCurve::FromPath(outline), part->GetShapes().Live<TWyxCurve>());
  return part;
}

/// A round loop of `teeth` fine teeth, some of their flanks bent. With a slit, a thin cut leads from the rim at
/// angle 0 into a pocket of 20 by 12.
std::shared_ptr<TWyxLwPolyline> Gear(TRandomOutlines& random, double radius, int teeth, double depth, bool slit) {
  std::vector<TLwVertex> corners;
  const auto at = [](double reach, double angle) { return TPoint2D::FromPolar(reach, angle); };
  for (int i = 0; i < teeth; ++i) {
    const double foot = kTwoPi * i / teeth;
    const double crest = kTwoPi * (i + 0.5) / teeth;
    const double height = depth * random.Between(0.2, 2);
    // A bulge bends the segment that starts at its vertex. In the four vertices of a tooth, the
    // first therefore bends the rising flank, the second the top and the fourth the gap to the
    // next tooth, while the falling flank is straight. The step of 1e-4 in angle makes the flanks
    // almost radial: at radius 100 it is 0.01 along the rim.
    corners.push_back({at(radius, foot), random.Between(0, 1) < 0.5 ? 0 : random.Between(-0.3, 0.3)});
    corners.push_back({at(radius + height, foot + 1e-4), random.Between(-0.5, 0.5)});
    corners.push_back({at(radius + height, crest), 0});
    corners.push_back({at(radius, crest + 1e-4), random.Between(-0.2, 0.2)});
  }
  if (slit) {
    constexpr double kHalfSlit = 0.1;
    // The flanks beside the slit stay straight, so that they do not run into it.
    corners.front() = {{radius, kHalfSlit}, 0};
    // This has to come before the pocket is appended, while back() is still the end of the last
    // tooth.
    corners[1].Bulge = corners.back().Bulge = 0;
    for (const TPoint2D corner : {TPoint2D{radius, -kHalfSlit},
                                  {radius - 10, -kHalfSlit},
                                  {radius - 10, -6},
                                  {radius - 30, -6},
                                  {radius - 30, 6},
                                  {radius - 10, 6},
                                  {radius - 10, kHalfSlit}}) {
      // The corners run in along the lower side of the slit, around the pocket and out along the
      // upper side. Closing the loop then leads back to the first corner, which was moved to the
      // upper edge of the slit.
      corners.push_back({corner, 0});
    }
  }
  auto gear = New<TWyxLwPolyline>();
  gear->SetVertices(std::move(corners), true);
  return gear;
}

TEST(PartViews, HoldTheCompensatedContoursEachInItsDirection) {
  const auto part = MakePart({MakeCircle({30, 25}, 10), MakeRect({0, 0, 100, 50})});
  // The outline grows by 0.5 on each side, from 100 by 50 to 101 by 51, and the radius of the hole
  // shrinks by 1 to 9, hence 81 times pi.
  part->SetCompensationStyle(0.5, 1, kCompensateByFill, 0);
  // The circle is drawn first, yet the outline has to be loop 0. Its area is positive and that of
  // the hole negative.
  const TLABHPolygon& exact = part->GetOriShape().front();
  ASSERT_EQ(exact.size(), 2);
  EXPECT_NEAR(exact[0].Area(), 101 * 51, 1e-6);
  EXPECT_NEAR(exact[1].Area(), -kPi * 81, 1e-6);
  EXPECT_TRUE(exact[1].IsCircle());

  const std::vector<std::pair<TVHPolygon, bool>> views{{part->GetAccuratePolygons().front(), true},
                                                       {part->GetShape().front(), true},
                                                       {part->GetPreciseShape().front(), false}};
  // The accurate and engine views run clockwise outside, the precise view counterclockwise, and
  // holes run opposite to their outline in all three.
  for (const auto& [polygon, clockwise] : views) {
    EXPECT_NEAR(polygon.Area(), 101 * 51 - kPi * 81, 8);
    EXPECT_EQ(polygon.at(0).IsClockwise(), clockwise);
    EXPECT_EQ(polygon.at(1).IsClockwise(), !clockwise);
    EXPECT_TRUE(polygon[0].IsClosed() && polygon[1].IsClosed());
  }
}

// The original and engine views drop a hole as soon as something in it or across it could be in
// the way, while the accurate and precise views mostly keep the loop. A line that starts on the
// edge of the hole and leads away from it does no harm, so all four keep that hole.
TEST(PartViews, OfferOnlyHolesInWhichAnotherPartIsSafe) {
  const auto hole = [] { return MakeRect({50, 50, 150, 150}); };
  const auto island = [] { return MakeCircle({100, 100}, 20); };
  const auto fill = [](TWyxCurve& curve) { curve.SetIsFill(true); };
  const auto mark = [](TWyxCurve& curve) { curve.SetChannelPort(kMarkingPort); };
  // The line from (60, 60) to (90, 90) lies inside the hole. Once the slug is cut up, the precise
  // view alone still shows the hole.
  const auto chop = [](TWyxCurve& curve) { curve.SetCutUpLines({{TLine2D{{60, 60}, {90, 90}}}}); };
  const struct {
    const char* Name;
    TWyxShapeList Shapes;
    // Expected counts in the order in which HoleCounts returns them.
    std::vector<std::size_t> Holes;
  } cases[] = {
      {"plain", {hole()}, {1, 1, 1, 1}},
      {"tiny", {MakeRect({5, 5, 7, 7})}, {0, 0, 1, 1}},
      {"erased", {Edited(hole(), [](TWyxCurve& curve) { curve.Erase(); })}, {0, 0, 0, 0}},
      {"marked", {Edited(hole(), mark)}, {0, 0, 0, 0}},
      {"slug cut up", {Edited(hole(), chop)}, {0, 0, 0, 1}},
      {"island", {hole(), Edited(island(), fill)}, {0, 0, 1, 1}},
      {"island that is not marked", {hole(), island()}, {0, 0, 2, 2}},
      {"line across it", {hole(), New<TWyxLine>(TPoint2D{40, 60}, TPoint2D{400, 60})}, {0, 0, 1, 1}},
      {"line from its edge", {hole(), New<TWyxLine>(TPoint2D{150, 60}, TPoint2D{170, 60})}, {1, 1, 1, 1}},
      {"outline drawn twice", {MakeRect({0, 0, 500, 200})}, {0, 0, 1, 1}},
      {"over the edge", {MakeCircle({500, 100}, 20)}, {0, 0, 1, 1}},
  };
  for (const auto& test : cases) EXPECT_EQ(HoleCounts(*PlateWith(test.Shapes)), test.Holes) << test.Name;
}

TEST(PartViews, HolesFollowTheTypeAndTheCategories) {
  const auto part = PlateWith(
      {MakeCircle({50, 50}, 30), MakeCircle({150, 50}, 30), MakeCircle({250, 50}, 17),
       Edited(New<TWyxText>("a", TPoint2D{150, 50}), [](TWyxText& text) { text.SetChannelPort(kMarkingPort); })});
  // The three circles differ in what matters below: the second has marked text at its centre and
  // the third is smaller.
  EXPECT_THAT(HoleCounts(*part), ElementsAre(3, 3, 3, 3));
  part->SetPartType(kMultiLayerPart);
  // One of the three holes is left for a multi-layer part. The drawing has not changed, so the
  // views have to follow the type by themselves.
  EXPECT_THAT(HoleCounts(*part), ElementsAre(1, 1, 1, 1));
  part->SetPartCategory(pcForcePart);
  EXPECT_THAT(HoleCounts(*part), ElementsAre(0, 0, 0, 0));
  part->SetPartType(0);
  // The force category is still set here. It takes the holes from a multi-layer part, but not from
  // a part of type 0.
  EXPECT_THAT(HoleCounts(*part), ElementsAre(3, 3, 3, 3));
  part->SetOriPartCategory(pcForcePart);
  part->SetPartCategory(pcBevelPart);
  // With type 0 it takes the original category and the current one together to remove the holes.
  EXPECT_THAT(HoleCounts(*part), ElementsAre(0, 0, 0, 0));
}

TEST(PartViews, TheOriginalShapeCoversEverythingThatIsCut) {
  TRandomOutlines random(11);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const TLABPolyline outline = random.BentStar({}, 100, 7);
    // Odd rounds build the contour from loose pieces, even rounds from a single curve.
    const auto part = round % 2 ? PartOfPieces(outline) : MakePart({TWyxCurve::FromPath(outline)});
    if (round % 3 == 0) part->SetCompensationStyle(0.2, 0.2, kCompensateByFill, 1);
    // Multiples of 4 are even, so shape 0 is the whole contour here and not one piece of it.
    if (round % 4 == 0) Cast<TWyxCurve>(part->GetShapes()[0]).SetRingSetting(300);
    // The points reach out to 130 while the star is built with 100, so the line can leave the
    // contour, and the original shape then has to widen to cover it.
    if (round % 5 == 0) part->GetShapes().Add(New<TWyxLine>(random.PointWithin(130), random.PointWithin(130)));
    if (round % 7 == 0) part->GetShapes().Add(MakeCircle(random.PointWithin(130), 8));
    if (round % 4 != 0 && round % 5 != 0 && round % 7 != 0) {
      // Where nothing strays, the arcs stay arcs.
      EXPECT_LE(part->GetOriShape().front().front().size(), 3 * outline.size());
    }

    for (TWyxNestPart* side : {part->GetOrigin(), part->DoMirror()}) {
      const TGeosShape region = RegionOf(side->GetOriShape().front());
      // Covers gives no dependable answer for an invalid polygon, so the round ends here if the
      // region is one.
      ASSERT_TRUE(region.IsValid());
      EXPECT_TRUE(region.Covers(CutsOf(*side), 0.011));
      // The engine shape is sampled more coarsely, hence the wider tolerance.
      EXPECT_TRUE(TGeosShape::Polygon(side->GetShape().front()).Covers(CutsOf(*side), 0.25));
    }
  }
}

TEST(PartViews, AContourOfCurvesIsItsOwnOutlineAndAStrokeBesideItStillWidensIt) {
  // An ellipse of four cubic quarters, 20 by 10.
  constexpr double kBow = 0.5523;
  const TPoint2D right{10, 0}, top{0, 5}, left{-10, 0}, bottom{0, -5};
  TLABPolyline ellipse;
  for (const auto& [from, to] : {std::pair{right, top}, {top, left}, {left, bottom}, {bottom, right}}) {
    // Each end is on an axis, and its handle moves along the tangent there. From (10, 0) to (0, 5)
    // the handles are (10, 2.76) and (5.52, 5), which gives the usual cubic approximation of a
    // quarter ellipse.
    const TPoint2D from_handle{from.X == 0 ? -to.X * kBow : from.X, from.Y == 0 ? to.Y * kBow : from.Y};
    const TPoint2D to_handle{to.X == 0 ? from.X * kBow : to.X, to.Y == 0 ? from.Y * kBow : to.Y};
    ellipse.push_back(TBezierSegment2D{from, from_handle, to_handle, to});
  }
  // Refers into the ellipse, which must not grow or be changed while the cases are in use.
  const TBezierSegment2D& quarter = ellipse.front().Bezier();
  const struct {
    const char* Name;
    // Moving both handles by 0.07 in x and y shifts the middle of the quarter by three quarters of
    // that, about 0.074 in all, while its ends stay where they are.
    std::optional<TLABSegline> Second;
    bool Widens;
  } cases[] = {
      {"alone", {}, false},
      {"and a quarter of it again, run the other way", TLABSegline(quarter).Reversed(), false},
      {"and a quarter bent out beyond the stray tolerance",
       TBezierSegment2D{quarter.P0, quarter.P1 + TPoint2D{0.07, 0.07}, quarter.P2 + TPoint2D{0.07, 0.07}, quarter.P3},
       true},
  };
  for (const auto& test : cases) {
    const auto part = MakePart({TWyxCurve::FromPath(ellipse)});
    if (test.Second) part->GetShapes().Add(TWyxCurve::FromPath({*test.Second}));
    const TLABPolyline& outline = part->GetOriShape().front().front();
    // An outline that still has its four segments is the drawn contour itself, and a widened one
    // has a different number.
    EXPECT_EQ(outline.size() != ellipse.size(), test.Widens) << test.Name;
    EXPECT_TRUE(RegionOf(part->GetOriShape().front()).Covers(CutsOf(*part), 0.011)) << test.Name;
  }
}

TEST(PartViews, NothingIsCutInAHoleOfTheOriginalShape) {
  constexpr double kBesideTheContour = 0.02;
  TRandomOutlines random(5);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TWyxShapeList shapes{MakeRect({-150, -150, 150, 150})};
    for (int i = 0; i < 6; ++i) {
      const TPoint2D at = random.PointWithin(130);
      // One draw chooses the kind: half of the shapes are circles, a quarter stars and a quarter
      // lines. Shapes near the rim can reach over the edge of the plate at 150.
      const double kind = random.Between(0, 4);
      if (kind < 2) shapes.push_back(MakeCircle(at, random.Between(3, 40)));
      if (kind >= 2 && kind < 3) shapes.push_back(MakeLoop(random.Star(at, random.Between(5, 40), 7)));
      if (kind >= 3) shapes.push_back(New<TWyxLine>(at, random.PointWithin(130)));
    }
    const auto part = MakePart(shapes);
    if (round % 3 == 0) part->SetCompensationStyle(0.5, 0.5, kCompensateByFill, 0);
    for (TWyxNestPart* side : {part->GetOrigin(), part->DoMirror()}) {
      const TGeosShape cuts = CutsOf(*side);
      const TLABHPolygon& exact = side->GetOriShape().front();
      for (std::size_t i = 1; i < exact.size(); ++i) {
        // The contour of a hole is itself cut, so its distance to the cuts would be 0. Shrinking
        // the hole by 0.02 first leaves just the strokes that really enter it.
        EXPECT_GT(RegionOf({exact[i]}).Buffer(-kBesideTheContour).Distance(cuts), 0) << "hole " << i;
      }
    }
  }
}

TEST(PartViews, AFlyScanIsItsBoxAndAPartWithoutOutlineIsNothing) {
  const auto block = New<TWyxBlock>();
  block->SetFlagBit(kFlyScanBit, true);
  for (const double x : {10, 40}) block->GetShapes().Add(MakeCircle({x, 10}, 5));
  const auto scan = MakePart({block->NewInsert({}, 0)});
  ASSERT_EQ(scan->GetOriShape().front().size(), 1);
  // Circles of radius 5 at x = 10 and x = 40 have a common box of 40 by 10. The sign shows that
  // this loop runs clockwise, unlike the outline of a plain contour.
  EXPECT_DOUBLE_EQ(scan->GetOriShape().front().front().Area(), -400);
  EXPECT_NEAR(scan->GetShape().Area(), 400, 1);

  const auto loose = MakePart({New<TWyxPoint>(), New<TWyxLine>(TPoint2D{1, 1}, TPoint2D{9, 9})});
  // The list holds one empty polygon and is not empty itself, so front() stays valid for a part
  // without an outline.
  EXPECT_THAT(loose->GetOriShape(), ElementsAre(testing::IsEmpty()));
  EXPECT_THAT(loose->GetShape(), ElementsAre(testing::IsEmpty()));
  EXPECT_THAT(loose->GetPreciseShape(), ElementsAre(testing::IsEmpty()));
  EXPECT_EQ(loose->GetPartArea(), 0);
}

TEST(PartViews, TheEngineShapeFollowsTheAccuracyWithoutEroding) {
  // The accuracy is a setting outside the part. The former value is read before the test changes
  // it and is put back however the test ends.
  const TScopeExit restore([former = GetBoostSampleAcc()] { SetBoostSampleAcc(former); });
  const auto disc = MakePart({MakeCircle({}, 50)});
  SetBoostSampleAcc(0);
  const TVHPolygonList& shape = disc->GetShape();
  // A copy is needed, because the reference above shows the new points as soon as the accuracy
  // changes.
  const TVHPolygonList fine = shape;
  SetBoostSampleAcc(1);
  EXPECT_EQ(&disc->GetShape(), &shape);
  EXPECT_LT(shape[0][0].size(), fine[0][0].size() / 2);
  SetBoostSampleAcc(0);
  // Going back to the fine setting restores the same points, so the shape is sampled from the
  // drawing again and not from its coarse version.
  EXPECT_EQ(disc->GetShape(), fine);
}

TEST(PartViews, ATurnOfTheEngineShapeLastsUntilTheDrawingChanges) {
  const TScopeExit restore([former = GetBoostSampleAcc()] { SetBoostSampleAcc(former); });
  SetBoostSampleAcc(0);
  const auto part = MakePart({MakeRect({0, 0, 100, 50})});
  part->Rotate(kPi / 2);
  // A quarter turn takes (x, y) to (-y, x), so 100 by 50 becomes -50 to 0 by 0 to 100.
  EXPECT_THAT(part->GetShape().GetBound(), IsBox(TRect2D{-50, 0, 0, 100}));
  SetBoostSampleAcc(1);
  EXPECT_THAT(part->GetShape().GetBound(), IsBox(TRect2D{-50, 0, 0, 100}));
  // The turn belongs to the engine shape alone.
  EXPECT_THAT(part->GetAccuratePolygons().GetBound(), IsBox(TRect2D{0, 0, 100, 50}));
  part->GetShapes().Transform(TMatrix2D().Scale(2, 1));
  // Changing the drawing rebuilds the engine shape from it and drops the turn: 200 by 50, not
  // turned.
  EXPECT_THAT(part->GetShape().GetBound(), IsBox(TRect2D{0, 0, 200, 50}));
}

TEST(PartViews, APocketBehindASlitBecomesAHoleOfTheEngineShape) {
  const auto part = MakePart({MakeLoop({{0, 0},
                                        {100, 0},
                                        {100, 50},
                                        {80, 50},
                                        {80, 20},
                                        {20, 20},
                                        {20, 80},
                                        {80, 80},
                                        {80, 50.1},
                                        {100, 50.1},
                                        {100, 100},
                                        {0, 100}})});
  // The drawing is a single loop, so the original and accurate views have no hole. The other two
  // close the slit of 0.1 and are left with the pocket behind it.
  EXPECT_THAT(HoleCounts(*part), ElementsAre(0, 1, 0, 1));
  // The square of 100 less the pocket of 60 by 60 is 6400. The slit itself is just 20 * 0.1 = 2,
  // well within the tolerance.
  EXPECT_NEAR(part->GetShape().Area(), 6400, 10);
}

TEST(PartViews, TheEngineAndPreciseShapesNeverReachIntoTheMaterial) {
  // Allowance for rounding in the polygon operations, far below the smallest tooth depth of 0.01 *
  // 0.2 = 0.002.
  constexpr double kClipNoise = 2e-5;
  const TScopeExit restore([former = GetBoostSampleAcc()] { SetBoostSampleAcc(former); });
  SetBoostSampleAcc(0);
  TRandomOutlines random(7);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const double depth = std::array{0.01, 0.05, 0.2, 1.0}[round % 4];
    const int teeth = 12 + 7 * round;
    // The pocket reaches in to radius 70 and the teeth of the inner gear to 42 at most, so the two
    // loops stay apart.
    const auto part =
        MakePart({Gear(random, 100, teeth, depth, round % 2 == 1), Gear(random, 40, teeth, depth, false)});
    for (TWyxNestPart* side : {part->GetOrigin(), part->DoMirror()}) {
      // The accurate view serves as the reference. It keeps the slit in its outer loop and so has
      // two loops in every round.
      const TVHPolygon& sampled = side->GetAccuratePolygons().front();
      ASSERT_EQ(sampled.size(), 2);
      const TGeosShape outline = TGeosShape::Polygon(sampled[0]);
      const TGeosShape hole = TGeosShape::Polygon(sampled[1]);
      for (const TVHPolygon& view : {side->GetShape().front(), side->GetPreciseShape().front()}) {
        const TGeosShape outer = TGeosShape::Polygon(view.front());
        EXPECT_TRUE(outer.Covers(outline, kClipNoise));
        // Scrap is the hole and what the outer loop closes off beyond the outline: a slit and its pocket.
        const TGeosShape scrap = hole.Union(outer.Difference(outline));
        for (std::size_t i = 1; i < view.size(); ++i)
          EXPECT_TRUE(scrap.Covers(TGeosShape::Polygon(view[i]), kClipNoise));
        // The outer loop and the round hole make two, and the closed pocket adds a third in the
        // odd rounds.
        EXPECT_EQ(view.size(), round % 2 == 1 ? 3 : 2);
      }
    }
  }
}

TEST(PartViews, AreasCountSmallHolesAsMaterialOnRequest) {
  const auto part = PlateWith({MakeRect({10, 10, 15, 15}), MakeRect({30, 10, 50, 15})});
  EXPECT_DOUBLE_EQ(part->GetPartArea(), 100000 - 125);
  // The limit is a length and not an area: the 5 by 5 hole has an area of 25 and still counts as
  // material, while the 20 by 5 hole is deducted.
  EXPECT_DOUBLE_EQ(part->GetPartAreaWithOutHole(10), 100000 - 100);
  EXPECT_DOUBLE_EQ(part->GetInnerArea(), 125);
}

TEST(PartOutline, JoinsPiecesOnlyWhenTheyCloseWithoutABranch) {
  const auto piece = [](TPoint2D from, TPoint2D to) { return TLABPolyline{TLine2D{from, to}}; };
  // The sides do not run head to tail, so joining them has to reverse some.
  const TLABHPolygon sides{piece({4, 0}, {0, 0}), piece({0, 3}, {4, 0}), piece({0, 3}, {0, 0})};
  const auto joined = [&](const TLABPolyline& extra, std::size_t dropped = 0) {
    TLABHPolygon polygon{extra};
    polygon.insert(polygon.end(), sides.begin() + dropped, sides.end());
    TryConnectOutline(polygon);
    return polygon;
  };
  // A stray piece that touches nothing is dropped once the others close.
  const TLABHPolygon triangle = joined(piece({9, 9}, {8, 8}));
  ASSERT_EQ(triangle.size(), 1);
  EXPECT_DOUBLE_EQ(triangle[0].Area(), 6);
  // This piece starts at a corner of the triangle, so there are two ways on from there and all
  // four pieces stay as they were.
  EXPECT_EQ(joined(piece({0, 0}, {-1, -1})).size(), 4);
  // Without its first side the triangle stays open. The empty piece and the two sides are left
  // alone.
  EXPECT_EQ(joined({}, 1).size(), 3);
  EXPECT_EQ(joined(MakeCircle({9, 9}, 1)->GetPath()).size(), 4);
}

TEST(PartOutline, RepairsALoopThatCrossesItself) {
  const auto waves = New<TWyxLwPolyline>();
  // Bulges of 1 and -1 are half circles bent to opposite sides, and they meet at (2, 0). The
  // stretch from 1 to 4 starts behind the first of them.
  waves->SetVertices({{{0, 0}, 1}, {{2, 0}, -1}, {{4, 0}, 0}, {{2, 9}, 0}}, true);
  EXPECT_TRUE(HasArcSharpAngle(*waves));
  EXPECT_FALSE(HasArcSharpAngle(*waves->SubCurve(1, 4)));

  // The edges to (12, 6) and from (12, 4) cross near (11.67, 5) and leave a small spike to the
  // right.
  TVPolyline2D loop{{0, 0}, {5, -1}, {10, 0}, {12, 6}, {12, 4}, {10, 10}, {0, 10}, {0, 0}};
  // Taken before the repair, which changes the loop in place, to show that no corner is lost.
  const TGeosShape corners = TGeosShape::Line(loop);
  ASSERT_TRUE(DealWithOutlineSelfCross(loop));
  EXPECT_FALSE(loop.IsSelfIntersect());
  EXPECT_TRUE(TGeosShape::Polygon(loop).Covers(corners, 1e-4));
  // A second call finds nothing to do and says so.
  EXPECT_FALSE(DealWithOutlineSelfCross(loop));
}

TEST(ShapeLoops, PointsAndOpenCurvesBecomeTinyAreasAndRingsChangeTheirContour) {
  const auto line = New<TWyxLine>(TPoint2D{}, TPoint2D{10, 0});
  // The point becomes a loop with the area of a square of side 0.002, run clockwise.
  EXPECT_NEAR(GetPolylineOfShape(*New<TWyxPoint>(), true)->Area(), -4e-6, 1e-12);
  EXPECT_NEAR(GetPolylineOfCurve(*line)->AreaAbs(), 0.02, 0.001);
  EXPECT_FALSE(GetPolylineOfShape(*line, true));
  EXPECT_FALSE(GetPolylineOfCurve(*New<TWyxLine>()));

  const auto outline = MakeRect({0, 0, 100, 100});
  const auto hole = MakeLoop({{10, 10}, {90, 10}, {90, 50}, {50, 50}, {50, 90}, {10, 90}});
  for (const auto& curve : {outline, hole}) curve->SetRingSetting(300);
  const auto part = MakePart({outline, hole});
  const TVHPolygon& polygon = part->GetAccuratePolygons().front();
  // Rings add to the outline, whose own area is 10000, and take from the hole, whose area is 80 *
  // 80 - 40 * 40 = 4800. Both changes go into the scrap.
  EXPECT_GT(polygon.at(0).AreaAbs(), 10001);
  EXPECT_LT(polygon.at(1).AreaAbs(), 4799.9);
}

}  // namespace
}  // namespace sheetnest
