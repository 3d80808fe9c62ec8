/*
 * Nests parts with common edges switched on and judges the layout by the length of cut saved, the
 * length of sheet used and the groups formed. CoedgeJob sets up the job for these tests, and
 * SavedShare turns a result into one number that can be compared with a lower bound.
 */
#include "platform/engine/engine_fixture.h"

namespace sheetnest::engine_test {
namespace {

/// The share of the outlines' length that common edges save, when only cuts within 0.00001 mm count as one.
double SavedShare(const TNestResult& result) {
  double apart = 0;
  double together = 0;
  for (const auto& sheet : result.Sheets) {
    TVPolyline2DList outlines;
    for (const auto& part : sheet->PartResults) outlines.push_back(PolygonOf(*part).front());
    // Two rectangles of 200 by 100 that meet along a long side measure 1200 apart and 1000
    // together, which saves a sixth. Sheets count as often as they are cut.
    apart += sheet->Amount * TGeosShape::Lines(outlines).Length();
    together += sheet->Amount * TGeosShape::Lines(outlines).UnionLength(1e-5);
  }
  return 1 - together / apart;
}

TJob CoedgeJob(TNestSpaceList spaces, TNestPartList parts) {
  return {std::move(spaces), std::move(parts), {.TimeLimit = 0, .Coedge = true}};
}

TEST(CoedgeNesting, EqualPartsWithStraightSidesShareTheirCuts) {
  // Only the two straight sides of 200 can be shared, as both ends bulge outwards. With a
  // circumference of about 526 the saving stays below 200 / 526 = 0.38.
  const TLABPolyline slot{TLine2D{{0, 0}, {200, 0}}, TLABSegline::FromBulge({200, 0}, {200, 40}, 1),
                          TLine2D{{200, 40}, {0, 40}}, TLABSegline::FromBulge({0, 40}, {0, 0}, 1)};
  const struct {
    const char* Name;
    TLABHPolygon Shape;
    int RotCount;
    TPoint2D Plate;
    double LeastSaved;
  } cases[] = {
      {"rectangles", {Rect(200, 100)}, 4, {3000, 1500}, 0.38},
      {"on several sheets", {Rect(200, 100), Circle(10, {30, 30})}, 4, {1000, 600}, 0.3},
      {"with the grain", {Rect(200, 100)}, 1, {3000, 1500}, 0.35},
      {"right triangles", {Loop({{0, 0}, {150, 0}, {0, 100}})}, 4, {3000, 1500}, 0.35},
      {"trapezoids", {Loop({{0, 0}, {160, 0}, {120, 80}, {40, 80}})}, 2, {3000, 1500}, 0.3},
      {"slots", {slot}, 4, {3000, 1500}, 0.3},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    // Sixty rectangles cover 1,200,000, so the plate of 1000 by 600 has to be used more than
    // twice, while the large one needs a single sheet.
    const TNestResult result = CoedgeJob({Plate(test.Plate.X, test.Plate.Y, kUnlimitedAmount, Margin(5))},
                                         {Part(test.Shape, {.Amount = 60, .RotCount = test.RotCount})})
                                   .Run();
    EXPECT_GE(SavedShare(result), test.LeastSaved);
    for (const auto& part : result.Sheets.at(0)->PartResults) {
      // The remainder measures the distance to the nearest allowed angle on either side, so a
      // rotation just below a full step passes too. With one rotation only whole turns are left.
      EXPECT_NEAR(std::remainder(part->GetRotation(), kTwoPi / test.RotCount), 0, 1e-9);
    }
  }
}

TEST(CoedgeNesting, ARowOfTrianglesDoesNotRunAslantOverTheSheet) {
  const TNestResult result = CoedgeJob({Plate(1200, 800, 1, Margin(5))},
                                       {Part({Loop({{0, 0}, {140, 0}, {50, 80}})}, {.Amount = 12, .RotCount = 4})})
                                 .Run();
  // The twelve triangles cover 67,200, about 85 of length over the full height; the bound leaves
  // room for waste but not for a slanting row.
  EXPECT_LT(result.Sheets.at(0)->UsedLength, 250);
}

TEST(CoedgeNesting, AStackOfTrapezoidsDoesNotLeanOverTheSheet) {
  const TNestResult result =
      CoedgeJob({Plate(1200, 800, 1, Margin(5))},
                {Part({Loop({{0, 0}, {160, 0}, {120, 60}, {40, 60}})}, {.Amount = 30, .RotCount = 4})})
          .Run();
  // The thirty trapezoids cover 216,000, or about 273 of length over the full height.
  EXPECT_LT(result.Sheets.at(0)->UsedLength, 550);
}

TEST(CoedgeNesting, OtherPartsKeepTheGap) {
  const auto shared = Part({Rect(100, 60)}, {.Amount = 6});
  const TNestResult result =
      CoedgeJob({Plate(1000, 500)},
                {shared, Part({Circle(30)}, {.Amount = 6}), Part({Rect(90, 60)}, {.Amount = 6, .DisableCoedge = true}),
                 Part({Rect(80, 60)}, {.Amount = 6, .IsBevel = true}),
                 Part({Loop({{0, 0}, {90, 0}, {0, 60}})}, {.Amount = 6, .RotCount = 1})})
          .Run();
  const TNestedPlateResult& sheet = *result.Sheets.at(0);
  for (const auto& part : sheet.PartResults) {
    EXPECT_TRUE(sheet.GroupSet.QueryGroup(part) < 0 || part->GetPart() == shared);
  }
  // The loop above would also pass without any group, so this demands that at least five of the
  // six shared rectangles are in one.
  EXPECT_GE(sheet.GroupSet.ElementCount(), 5);
}

}  // namespace
}  // namespace sheetnest::engine_test
