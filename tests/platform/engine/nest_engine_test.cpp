/*
 * Tests the collision queries of the engine, the simplifying of contours and the blocked area of a
 * plate. The expected answers are worked out by hand or come from GEOS. TTestPart feeds the engine
 * contours that a test can change later, while PlacePart(), RemovePart() and ClearPlate() build up
 * the state that the sheet queries read.
 */
#include "platform/engine/nest_engine.h"

#include "platform/algorithms/clipping.h"
#include "platform/engine/collision/plate_region.h"
#include "platform/engine/engine_fixture.h"
#include "support/geos_oracle.h"

namespace sheetnest::engine_test {
namespace {

struct TTestPart : IENestPart {
  explicit TTestPart(TLABHPolygon contours) : Contours{std::move(contours)} {}
  std::int64_t GetId() const override { return 1; }
  int StateCount() const override { return State; }
  const TLABHPolygonList& GetOriShape() const override { return Contours; }
  // Stays empty, so a collision can be found through the original contours alone.
  const TVHPolygonList& GetShape() const override { return Unused; }
  std::string GetName() const override { return "part"; }
  bool CanCoEdge() const override { return true; }

  TLABHPolygonList Contours;
  TVHPolygonList Unused;
  // A test raises this after it changes Contours, to announce the new shape.
  int State = 0;
};

std::shared_ptr<TTestPart> Object(TLABHPolygon contours) { return std::make_shared<TTestPart>(std::move(contours)); }

TEST(NestEngine, JudgesContactsHolesAndGaps) {
  const auto square = Object({Rect(100, 100)});
  const auto small = Object({Rect(10, 10)});
  // The hole spans 40..60 both ways, so the small square at 45 has exactly 5 around it, and at
  // 44.9 just 4.9 below it.
  const auto frame = Object({Rect(100, 100), Rect(20, 20, {40, 40})});
  const auto cup = Object({Cup(80, 50)});
  const auto disc = Object({Circle(50)});
  // A stays at the origin and B goes to At. A distance of exactly the gap is allowed and 0.02 less
  // is not. Around a corner the true distance counts: 1.5 both ways makes 2.12, which clears a gap
  // of 2.
  const struct {
    const char* Name;
    std::shared_ptr<TTestPart> A, B;
    TPoint2D At;
    double Gap;
    bool Collides;
  } cases[] = {
      {"shared edge", square, square, {100, 30}, 0, false},
      {"slight overlap", square, square, {99.98, 0}, 0, true},
      {"same place", square, square, {}, 0, true},
      {"exact gap", square, square, {102, 0}, 2, false},
      {"short gap", square, square, {101.98, 0}, 2, true},
      {"gap around a corner", square, square, {101.5, 101.5}, 2, false},
      {"buried", square, small, {45, 45}, 0, true},
      {"in a hole", frame, small, {45, 45}, 5, false},
      {"too near a hole's edge", frame, small, {45, 44.9}, 5, true},
      {"beside a hole", frame, small, {10, 10}, 0, true},
      {"shared arc", cup, disc, {}, 0, false},
      {"pressed into an arc", cup, disc, {0, -0.02}, 0, true},
  };
  TNestEngine engine("test");
  for (const auto& test : cases) {
    engine.SetPartOffset(test.Gap);
    EXPECT_EQ(engine.DetectCollisionWithPart({test.A}, {test.B, test.At}), test.Collides) << test.Name;
    EXPECT_EQ(engine.DetectCollisionWithPart({test.B, test.At}, {test.A}), test.Collides) << test.Name;
  }
}

TEST(NestEngine, AgreesWithGeosAtAnyAngle) {
  TRandom random(1);
  TNestEngine engine("test");
  engine.SetPartOffset(3);
  // The hole lies off centre, so the wall is 10 thick on the right and 20 on the left, and a star
  // of radius 30 can sit free inside.
  const auto ring = Object({Circle(60), Circle(45, {5, 0})});
  const auto star = Object({Star(random, 11, 30)});
  for (int i = 0; i < 300; ++i) {
    const TNestPlacement a{ring, {5, -7}, random.Between(0, kTwoPi)};
    const TNestPlacement b{star, TPoint2D::FromPolar(random.Between(0, 110), i), random.Between(0, kTwoPi)};
    const auto shape = [](const TNestPlacement& p) {
      return TGeosShape::Polygon(Sampled(p.Part->GetOriShape().front(), PlacementMatrix(p.Rotation, p.Translation)));
    };
    const double distance = shape(a).Distance(shape(b));
    // Sampled arcs deviate a little from the true ones, so GEOS can't settle a distance this close
    // to the gap.
    if (std::abs(distance - 3) < 0.02) continue;
    EXPECT_EQ(engine.DetectCollisionWithPart(a, b), distance < 3) << i;
  }
}

TEST(NestEngine, FollowsWhatLiesOnEachSheet) {
  TNestEngine engine("test");
  const TTestSheet sheet(Sampled({Rect(1000, 1000)}));
  const TTestSheet other(sheet.Shape);
  const auto part = Object({Rect(100, 100)});
  const auto probe = Object({Rect(10, 10)});
  const auto hits = [&](TPoint2D at, const TTestSheet& on) {
    return engine.DetectCollisionWithNestedPartsPlate({probe, at}, on);
  };

  engine.PlacePart(7, part, sheet, 0, {100, 100});
  EXPECT_TRUE(hits({150, 150}, sheet));
  EXPECT_FALSE(hits({150, 150}, other));
  EXPECT_FALSE(hits({350, 150}, sheet));

  // The part grows from 100 to 300 wide, so it now covers 100..400 without being placed again.
  part->Contours = {{Rect(300, 100)}};
  ++part->State;
  engine.ReduceMemory();
  EXPECT_TRUE(hits({350, 150}, sheet)) << "the part has grown";

  // Placing the same id again moves it, so the removal through the first sheet must leave it
  // alone.
  engine.PlacePart(7, part, other, 0, {100, 100});
  engine.RemovePart(7, sheet);
  EXPECT_FALSE(hits({150, 150}, sheet));
  EXPECT_TRUE(hits({150, 150}, other)) << "it has moved, and is not removed through its old sheet";

  engine.ClearPlate(other);
  EXPECT_FALSE(engine.IsPlaced(7));
  EXPECT_FALSE(hits({150, 150}, other));
}

TEST(NestEngine, KeepsEachMarginFromTheEdgesThatFaceItsSide) {
  TNestEngine engine("test");
  TTestSheet sheet(Sampled({Angle(400, 200), Rect(20, 20, {90, 90})}));
  const auto part = Object({Rect(10, 10)});
  const auto hits = [&](TPoint2D at) { return engine.DetectCollisionWithNestedPartsPlate({part, at}, sheet); };
  EXPECT_FALSE(hits({0.5, 50}));

  // Separate margins: 1 on the left, 20 on the right, 3 at the bottom and 4 at the top.
  sheet.Margins = {true, 0, 1, 20, 3, 4};
  // Each pair is the last free place before an edge and the direction in which the part then
  // collides. An edge takes the margin of the side it faces: at 370 the part ends at 380 = 400 -
  // 20, at 60 it ends at 70 = 90 - 20 before the hole, and beyond the hole it starts at 111 = 110
  // + 1.
  const std::pair<TPoint2D, TPoint2D> limits[] = {
      {{1, 50}, {-1, 0}},   {{370, 50}, {1, 0}}, {{50, 3}, {0, -1}},   {{50, 386}, {0, 1}},
      {{170, 300}, {1, 0}}, {{60, 95}, {1, 0}},  {{111, 95}, {-1, 0}},
  };
  for (const auto& [limit, outwards] : limits) {
    EXPECT_FALSE(hits(limit)) << limit.X << " " << limit.Y;
    EXPECT_TRUE(hits(limit + outwards * 0.02)) << limit.X << " " << limit.Y;
  }
  // This place is in the notch, outside the plate; with the last argument false the plate's edge
  // is ignored.
  EXPECT_TRUE(hits({300, 300}));
  EXPECT_FALSE(engine.DetectCollisionWithNestedPartsPlate({part, {300, 300}}, sheet, false));
}

TEST(NestAdapters, SimplifyingJoinsArcsAndLines) {
  // The outline is an upper half disc of radius 10 in two arcs and two lines, which join to one of
  // each. The hole is a circle in two halves.
  TLABHPolygonList shape{
      {{TArc2D{{}, 10, 0, 1}, TArc2D{{}, 10, 1, kPi - 1}, TLine2D{{-10, 0}, {2, 0}}, TLine2D{{2, 0}, {10, 0}}},
       {TArc2D{{0, 4}, 2, 0, kPi}, TArc2D{{0, 4}, 2, kPi, kPi}}}};
  TBasePart::SimplifyLABShape(shape);
  EXPECT_EQ(shape[0][0].size(), 2U);
  EXPECT_NEAR(shape[0][0].Area(), 50 * kPi, 1e-9);
  ASSERT_EQ(shape[0][1].size(), 1U);
  EXPECT_TRUE(shape[0][1].IsCircle());
}

TEST(PlateRegion, BlocksWhatTheUsablePolygonsLeaveOfTheirBox) {
  const TVPolyline2D frame = TVPolyline2D::FromRect({0, 0, 300, 200});
  const auto ring = [](TPoint2D center, double radius, bool clockwise) {
    TVPolyline2D loop = TLABPolyline{TArc2D{center, radius, 0, kTwoPi}}.Sample(0.01);
    loop.SetIsClockwise(clockwise);
    return loop;
  };
  TVHPolygon pierced{{{0, 0}, {300, 0}, {300, 120}, {150, 200}, {0, 200}, {0, 0}}};
  // Ten columns and four rows of holes. They reach up to 95 + 8 = 103 and so stay clear of the cut
  // corner, which starts at 120.
  for (int i = 0; i < 40; ++i) pierced.push_back(ring({20.0 + i % 10 * 25, 20.0 + i / 10 * 25}, 8, true));
  const TVHPolygon island{ring({50, 20}, 5, false)};
  const struct {
    const char* Name;
    TVHPolygonList Usable;
  } cases[] = {
      {"one polygon with many holes", {pierced}},
      {"and an island in a hole", {pierced, island}},
      {"a plain rectangle", {TVHPolygon{frame}}},
  };
  for (const auto& test : cases) {
    const TPlateRegion region(test.Usable);
    const TGeosShape usable = TGeosShape::Polygons(test.Usable);
    const TGeosShape blocked = TGeosShape::Polygons(region.Blocked());
    // Clipping may move each edge by a step of its grid.
    const double tol = usable.Length() / kClipScale;
    // No shared area, and a union that fills the box, mean that the blocked area is just what the
    // usable one leaves.
    EXPECT_NEAR(blocked.OverlapArea(usable), 0, tol) << test.Name;
    EXPECT_NEAR(blocked.Union(usable).Area(), 300 * 200, tol) << test.Name;
    for (const TVHPolygon& polygon : region.Blocked()) EXPECT_TRUE(TGeosShape::Polygon(polygon).IsValid()) << test.Name;
  }
}

}  // namespace
}  // namespace sheetnest::engine_test
