// Whole jobs, from a document through the engine and back, each judged by GEOS.

#include <algorithm>
#include <set>

#include <gmock/gmock.h>

#include "platform/kernel/simple_curves.h"
#include "support/nesting_job.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The edit runs on a local copy, so the part changes only when SetPartParam stores the whole
// record back.
void Change(TWyxNestPart& part, const auto& edit) {
  TNsPartParam param = part.GetPartParam();
  edit(param);
  part.SetPartParam(param);
}

// Adds up every path as it is cut, so an edge that two paths run along counts twice.
double CutLength(TWyxNestResult& sheet) {
  double length = 0;
  for (const TLABPolyline& path : sheet.CalcCutPaths()) length += path.CurveLength();
  return length;
}

class NestingRules : public testing::Test {
 protected:
  /// Runs the job, judges the document and answers how many parts are left over.
  int Nest() {
    // Running comes first because the judgement and the count both read the document as the run
    // leaves it. A layout fault fails the test but still lets the count return.
    job.Run();
    EXPECT_THAT(LayoutFaults(document), IsEmpty());
    int left = 0;
    for (const TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) left += part->GetAmountAvail();
    return left;
  }

  // A wrong number of sheets fails the test without ending it; with several sheets the test goes
  // on with the first.
  TWyxNestResult& OnlySheet() {
    EXPECT_EQ(job.Sheets().size(), 1U);
    return *job.Sheets().at(0);
  }

  // A 200 mm square around a 160 mm square opening, which leaves a rim 20 mm wide.
  TWyxNestOriginPart& AddFrame() {
    return AddPart(document, {MakeRect({20, 20, 180, 180}), MakeRect({0, 0, 200, 200})});
  }

  TNestingJob job;
  // Bound to the document that the job holds, so job must stay declared above it: members are
  // initialised in order of declaration.
  TCADNestDocument& document = *job.Document;
};

TEST_F(NestingRules, MixedPartsKeepGapAndMarginAndSurviveSaving) {
  TWyxNestResult& sheet = NestSampleSheet(document);
  EXPECT_THAT(LayoutFaults(document), IsEmpty());
  EXPECT_EQ(sheet.GetPartCount(), 30);
  EXPECT_LT(sheet.GetResultRect().XMax, 900);
  // The reloaded document is a temporary that lives to the end of this statement, long enough for
  // its cuts to be described and compared.
  EXPECT_EQ(DescribeCuts(SaveAndReload(document)->GetNestResults().GetResult(0)), DescribeCuts(sheet));
}

TEST_F(NestingRules, TheSearchKeepsEachPartsOwnGapOnTrueArcs) {
  AddRectPlate(document, 700, 400, 5, 3);
  // The parts ask for gaps of 0, 7 and 1, so one gap for the whole sheet could not satisfy them
  // all.
  AddDiscPart(document, 90, 5).SetGapDist(0);
  AddDiscPart(document, 21, 30).SetGapDist(7);
  AddHoledPart(document, 190, 190, {{{95, 95}, 80}}, 3).SetGapDist(1);
  job.Param.NestParam.TimeLimit = 0.5;
  EXPECT_EQ(Nest(), 0);
}

/// A 100 by 60 rectangle whose sides run on 1 mm past both of their corners, with a tab slit 3 mm out of its top and
/// one bent out of its right side.
TWyxShapeList OverrunRectangle() {
  TWyxShapeList shapes{MakeRect({0, 0, 100, 60}), New<TWyxLine>(TPoint2D{50, 60}, TPoint2D{50, 63}),
                       New<TWyxArc>(TArc2D{{100, 30}, 4, -kPi / 2, kPi})};
  // Each entry pairs a corner with its outward direction. Corner (100, 60) with (1, 1) yields
  // strokes to (101, 60) and (100, 61), so four corners add eight lines.
  for (const auto& [corner, out] :
       {std::pair{TPoint2D{0, 0}, TPoint2D{-1, -1}}, {{100, 0}, {1, -1}}, {{100, 60}, {1, 1}}, {{0, 60}, {-1, 1}}}) {
    shapes.push_back(New<TWyxLine>(corner, corner + TPoint2D{out.X, 0}));
    shapes.push_back(New<TWyxLine>(corner, corner + TPoint2D{0, out.Y}));
  }
  return shapes;
}

// With its strokes, slit and arc a part spans -1 to 104 by -1 to 63, that is 105 by 64. Four
// columns and four rows with gap 0.5 and margin 2 need 425.5 by 261.5, so all 16 fit on 500 by 300
// without any overrun having to overlap.
TEST(NestingOverruns, StrokesCutBeyondAnOutlineStayOutOfTheNeighboursAndTheMargin) {
  for (const auto& [gap, margin] : {std::pair{0.0, 0.0}, {0.5, 2.0}}) {
    SCOPED_TRACE(gap);
    TNestingJob job;
    AddRectPlate(*job.Document, 500, 300, 1, margin);
    TWyxNestPart& part = AddPart(*job.Document, OverrunRectangle(), 16);
    part.SetGapDist(gap);
    job.Run();
    EXPECT_EQ(part.GetAmountAvail(), 0);
    EXPECT_THAT(LayoutFaults(*job.Document), IsEmpty());
  }
}

TEST_F(NestingRules, APartDrawnFarFromItsBasePointLandsWhereTheEnginePutIt) {
  AddRectPlate(document, 130, 330);
  // Each triangle measures 300 by 100, so on a plate 130 wide both must stand upright and
  // interlock. The base point lies hundreds of millimetres from the outline, so mixing it up with
  // the drawing's origin would throw the part off the plate.
  AddPart(document, {MakeLoop({{500, 700}, {800, 700}, {500, 800}})}, 2).SetBasePoint({-40, 90});
  EXPECT_EQ(Nest(), 0);
}

TEST_F(NestingRules, EachSideHasItsOwnMargin) {
  // The gaps are left, right, bottom and top. They leave 500 - 40 - 5 = 455 by 300 - 25 - 70 =
  // 205, exactly the part's size, so swapping any two sides would show in the rectangle below.
  AddRectPlate(document, 500, 300).SetPlateGap(40, 5, 25, 70);
  AddRectPart(document, 455, 205);
  EXPECT_EQ(Nest(), 0);
  EXPECT_TRUE(OnlySheet().GetResultRect().Equals({40, 25, 495, 230}, 0.01));
}

TEST_F(NestingRules, PartsTurnOnlyByTheirSteps) {
  AddRectPlate(document, 600, 250, 10);
  TWyxNestPart& upright = AddRectPart(document, 40, 400);
  TWyxNestPart& triangle = AddTrianglePart(document, 120, 70, 12);
  Change(upright, [](auto& param) { param.RotCount = 1; });
  Change(triangle, [](auto& param) { param.RotCount = 2; });
  // The part left over is the upright one: it is 400 high, may not be turned, and the plates are
  // only 250 high, however many there are.
  EXPECT_EQ(Nest(), 1);
  std::set<double> angles;
  // Rounding folds angles that differ only by floating-point noise into one entry of the set.
  for (const TWyxNestedPart* part : OnlySheet().GetNestedParts())
    angles.insert(RoundTo(part->GetPartInfo().GetAngle(), 6));
  EXPECT_THAT(angles, ElementsAre(0, 180));
  ASSERT_EQ(job.RecommendPlates.size(), 1U);
  // The recommended plate has to take the leftover part unturned, hence at least its height of
  // 400.
  EXPECT_GE(job.RecommendPlates[0]->GetOutline().GetBound().Height(), 400);
}

TEST(NestingMirrors, ATwinIsUsedOnlyWhenTheRunAndThePartAllowIt) {
  struct TCase {
    bool RunAllows;
    bool PartAllows;
    int Exclusion;
    int Placed;
  };
  // A twin is placed only if both switches are on and the exclusion is 0; the last case shows that
  // -1 blocks it even then.
  for (const TCase& c : {TCase{true, true, 0, 1}, {false, true, 0, 0}, {true, false, 0, 0}, {true, true, -1, 0}}) {
    TNestingJob job;
    // The plate is the mirror image of the part, with a little to spare.
    AddRemnantPlate(*job.Document, {MakeLoop({{0, 0}, {330, 0}, {330, 110}})});
    TWyxNestPart& part = AddTrianglePart(*job.Document, 300, 100);
    Change(part, [&c](auto& param) {
      param.MirrorNest = c.PartAllows;
      param.MirrorExclusion = c.Exclusion;
    });
    job.Param.NestParam.AllowMirror = c.RunAllows;
    // A run that places nothing must not report success.
    EXPECT_EQ(job.Run().IsOK(), c.Placed > 0);
    EXPECT_EQ(part.GetAmountUsed(), c.Placed);
    EXPECT_THAT(LayoutFaults(*SaveAndReload(*job.Document)), IsEmpty());
  }
}

TEST_F(NestingRules, ScarceStockGoesToTheHigherPriority) {
  // The plate has room for the 200 by 100 rectangle or for the two discs, 180 wide together, but
  // not for both.
  AddRectPlate(document, 210, 110);
  TWyxNestPart& large = AddRectPart(document, 200, 100);
  TWyxNestPart& urgent = AddDiscPart(document, 45, 2);
  Change(urgent, [](auto& param) { param.Priority = 90; });
  EXPECT_EQ(Nest(), 1);
  EXPECT_EQ(large.GetAmountUsed(), 0);
}

TEST_F(NestingRules, HolesTakePartsWhichAreThenCutFirst) {
  AddRectPlate(document, 204, 204);
  TWyxNestPart& frame = AddFrame();
  // Four discs of 60 mm take 120 by 120 of the 160 mm opening. Around the frame only 4 mm of plate
  // remain, so the opening is the only place for them.
  AddDiscPart(document, 30, 4);
  EXPECT_EQ(Nest(), 0);
  // The frame comes last in the cut order, since cutting it free earlier would loosen the material
  // that holds the discs.
  EXPECT_EQ(Cast<TWyxNestedPart>(OnlySheet().GetShapes().LiveInCutOrder().back()).RefPart(), &frame);
}

TEST_F(NestingRules, AHoleCanBeForbidden) {
  AddRectPlate(document, 204, 204, 2);
  // Passing true here keeps parts out of the opening, so the discs need the second plate.
  AddFrame().SetInsertNest(true);
  AddDiscPart(document, 30, 4);
  EXPECT_EQ(Nest(), 0);
  EXPECT_EQ(job.Sheets().size(), 2U);
}

TEST_F(NestingRules, PlatesAreUsedInOrderUntilTheirStockEndsAndEqualSheetsAreOne) {
  TWyxNestPlate& first = AddRectPlate(document, 210, 110, 3);
  TWyxNestPlate& second = AddRectPlate(document, 310, 110, 2);
  AddRectPart(document, 100, 100, 14);
  // A first plate holds two parts and a second one three: 3 * 2 + 2 * 3 = 12 of 14, which leaves
  // 2.
  EXPECT_EQ(Nest(), 2);
  ASSERT_EQ(job.Sheets().size(), 2U);
  EXPECT_EQ(job.Sheets()[0]->GetPlate(), &first);
  EXPECT_EQ(job.Sheets()[0]->GetAmount(), 3);
  EXPECT_EQ(second.GetAmountUsed(), 2);
  // New sheets are reported as whole results, one for each distinct layout, and their shapes are
  // not listed again.
  EXPECT_EQ(job.Changes.NestDocResults.size(), 2U);
  EXPECT_THAT(job.Changes.AddShapes, IsEmpty());
}

TEST_F(NestingRules, WhatAPlateEntryLacksMovesToAnEqualPlate) {
  TWyxNestPlate& first = AddRectPlate(document, 110, 110, 5);
  TWyxNestPlate& equal = AddRectPlate(document, 110, 110, 4);
  AddRectPart(document, 100, 100, 5);
  // The entry allows 3 of the first plate although 5 are in stock. Each plate holds one part, so
  // the other 2 parts go to the equal plate.
  const TCADNestPlateList entries{{.Amount = 3, .NestPlate = &first}, {.Amount = 4, .NestPlate = &equal}};
  // The job keeps a pointer to the list, so entries must outlive the run.
  job.Param.NestPlateList = &entries;
  EXPECT_EQ(Nest(), 0);
  EXPECT_EQ(first.GetAmountUsed(), 3);
  EXPECT_EQ(equal.GetAmountUsed(), 2);
}

TEST_F(NestingRules, ARemnantsBayAndHolesStayFree) {
  AddRemnantPlate(document,
                  {MakeLoop({{0, 0}, {600, 0}, {600, 200}, {300, 200}, {300, 400}, {0, 400}}),
                   MakeCircle({150, 200}, 90), MakeRect({400, 60, 480, 140})},
                  1, 6);
  // The discs cover about 246,000 square mm and the remnant has about 148,000 free, so some must
  // be left over. The lower bound on used parts keeps a nearly empty sheet from passing.
  TWyxNestPart& part = AddDiscPart(document, 14, 400);
  EXPECT_GT(Nest(), 0);
  EXPECT_GT(part.GetAmountUsed(), 80);
}

TEST(NestingHome, SheetsFillAndAreCutFromTheHomeCorner) {
  for (const auto& [home, corner] :
       {std::pair<int, TPoint2D>{1, {0, 300}}, {3, {0, 0}}, {7, {900, 300}}, {9, {900, 0}}}) {
    TNestingJob job;
    AddRectPlate(*job.Document, 900, 300);
    AddRectPart(*job.Document, 80, 80, 5);
    job.Param.HomeRef = home;
    job.Run();
    const TWyxNestResult& sheet = *job.Sheets().at(0);
    EXPECT_TRUE(sheet.GetHomeRef().Equals(corner)) << home;
    // The plate has no margin given, so the part cut first must reach into the home corner itself,
    // within 0.1.
    EXPECT_TRUE(sheet.GetShapes().LiveInCutOrder().front()->GetBoundBox().Contains(corner, 0.1)) << home;
  }
}

TEST_F(NestingRules, TheLengthLimitHoldsOnlyWhenItIsEnabled) {
  AddRectPlate(document, 1000, 210);
  AddRectPart(document, 100, 100, 10);
  job.Param.NestParam.LimitValue = 320;
  job.Param.NestParam.LimitEnabled = true;
  // Two rows fit in the height and three columns within 320, so 6 of the 10 parts are placed.
  EXPECT_EQ(Nest(), 4);
  EXPECT_LE(OnlySheet().GetResultRect().XMax, 320);

  OnlySheet().Erase();
  // The limit value stays at 320. Ten parts in two rows need at least 500, so they fit only if the
  // switch alone decides.
  job.Param.NestParam.LimitEnabled = false;
  EXPECT_EQ(Nest(), 0);
}

TEST(NestingNewPlates, APlateIsCutToTheLengthUsed) {
  struct TCase {
    int Direction;
    int Home;
    TRect2D Plate;
  };
  // Three parts in one row or column need 100 plus a margin of 5 on both sides, hence 110.
  // Direction 0 shortens the width and 1 the height; with home 1 at the top the strip runs from
  // 600 - 110 = 490 to 600.
  for (const TCase& c : {TCase{0, 3, {0, 0, 110, 600}}, {1, 3, {0, 0, 800, 110}}, {1, 1, {0, 490, 800, 600}}}) {
    TNestingJob job;
    TWyxNestPlate& stock = AddRectPlate(*job.Document, 800, 600, 3, 5);
    AddRectPart(*job.Document, 100, 100, 3);
    job.Param.HomeRef = c.Home;
    job.Param.NestParam.NewPlateEnabled = true;
    job.Param.NestParam.NewPlateDirection = c.Direction;
    job.Run();
    // The shortened plate is taken out of the stock of 3, and the entry stays live for the other
    // 2.
    EXPECT_EQ(std::pair(stock.GetAmount(), stock.IsLive()), std::pair(2, true));
    const auto reloaded = SaveAndReload(*job.Document);
    EXPECT_THAT(LayoutFaults(*reloaded), IsEmpty());
    EXPECT_TRUE(reloaded->GetNestResults().GetResult(0).GetPlateRect().Equals(c.Plate, 0.05)) << c.Direction << c.Home;
  }
}

TEST_F(NestingRules, APlateThatOneSheetUsesInFullOutlivesTheShorteningOfAnother) {
  TWyxNestPlate& stock = AddRectPlate(document, 200, 100, 2);
  stock.SetIsUnlimitedAmount(true);
  // Without a gap two parts fill the first plate completely, and the third needs only 100 of the
  // second plate's 200.
  AddRectPart(document, 100, 100, 3).SetGapDist(0);
  job.Param.NestParam.NewPlateEnabled = true;
  EXPECT_EQ(Nest(), 0);
  EXPECT_TRUE(stock.IsLive());
  EXPECT_EQ(stock.GetAmount(), kUnlimitedAmount);
  EXPECT_NEAR(job.Sheets().at(1)->GetPlateRect().Width(), 100, 0.05);
}

TEST_F(NestingRules, ASheetTakesMorePartsAroundThoseOnItAndLosesItsLooseLines) {
  TWyxNestResult& sheet = NestSampleSheet(document);
  // Copied before the run, so the parts placed earlier can be looked for in the list that the run
  // leaves.
  const std::vector<TWyxNestedPart*> before = sheet.GetNestedParts();
  const auto line = AddLooseLine(sheet, {950, 0}, {950, 600});
  AddRectPart(document, 60, 40, 25);
  job.ContinueOn(sheet);
  EXPECT_EQ(Nest(), 0);
  EXPECT_EQ(OnlySheet().GetPartCount(), 55);
  EXPECT_THAT(sheet.GetNestedParts(), testing::IsSupersetOf(before));
  // Continuing a sheet creates no new result; the changes list just the 25 added parts and the
  // removed line.
  EXPECT_THAT(job.Changes.NestDocResults, IsEmpty());
  EXPECT_EQ(job.Changes.AddShapes.size(), 25U);
  EXPECT_THAT(job.Changes.DeleteShapes, ElementsAre(line));
}

TEST_F(NestingRules, ASheetThatIsCutTwiceTakesPartsInPairsAndKeepsItsGroups) {
  TWyxNestResult& sheet = AddSheet(document);
  TWyxNestPart& part = AddRectPart(document, 100, 50, 11);
  const TNestedPartList pair{sheet.PlacePart(part, 0, {10, 10}), sheet.PlacePart(part, 0, {110, 10})};
  const TGsPartGroupNode& node = JoinIntoGroup(pair);
  // Each placement now uses two parts. The pair takes 4 of 11, three more placements take 6, and 1
  // is left.
  sheet.SetAmount(2);
  job.ContinueOn(sheet);
  EXPECT_EQ(Nest(), 1);
  EXPECT_EQ(sheet.GetAmount(), 2);
  EXPECT_TRUE(node.IsLive());
  EXPECT_THAT(sheet.GetCoedgeRelation().GetCoedgeGroup(*pair[0]), ElementsAre(pair[0], pair[1]));
}

TEST_F(NestingRules, OnlyTheRegionsOfASheetAreFilled) {
  TWyxNestResult& sheet = AddSheet(document);
  TWyxNestPart& part = AddDiscPart(document, 40, 100);
  const auto obstacle = sheet.PlacePart(part, 0, {150, 150});
  const TRect2D regions[] = {{100, 100, 400, 400}, {400, 100, 600, 300}};
  for (const TRect2D& region : regions) job.ContinueOn(sheet, region);
  EXPECT_GT(Nest(), 0);
  // Takes out the new shapes inside each region in turn. Something must remain after the first
  // region and nothing after the second, so a part across their common edge at X = 400 fails too.
  for (const TRect2D& region : regions) {
    std::erase_if(job.Changes.AddShapes,
                  [&](const auto& shape) { return region.Contains(shape->GetBoundBox(), 0.01); });
    EXPECT_EQ(job.Changes.AddShapes.empty(), &region == &regions[1]);
  }
}

TEST_F(NestingRules, ASavedGroupComesOutWithItsRelationsAndItsPath) {
  TWyxNestResult& draft = AddSheet(document);
  TWyxNestPart& part = AddRectPart(document, 100, 50, 7);
  TGsPartGroupNode& node = JoinIntoGroup({draft.PlacePart(part, 0, {300, 200}), draft.PlacePart(part, 0, {400, 200})});
  TWyxShapes path;
  // The path is the shared edge of 50 and the outer rectangle of 500, together 550.
  path.Add(AddLooseLine(draft, {400, 200}, {400, 250}, {}));
  path.Add(MakeRect({300, 200, 500, 250}));
  node.SetPath(path, false);
  TWyxNestPartsGroup& group = document.GetNestPartsGroup().AddGroup(New<TWyxNestPartsGroup>());
  // The group takes its parts and relations from the draft, so this must come before the draft is
  // erased.
  group.AddNestParts(node.GetGroup(), draft.GetCoedgeRelation(), false);
  draft.Erase();
  draft.GetPlate()->Erase();
  // So narrow that the group must be turned.
  AddRectPlate(document, 180, 600, 1, 5);

  job.UseGroup(group, 3);
  EXPECT_EQ(Nest(), 0);
  TWyxNestResult& sheet = OnlySheet();
  EXPECT_EQ(sheet.GetCoedgeRelation().GetAllRelations().size(), 3U);
  // Three groups use six of the seven parts at 550 each; the single part left adds its own outline
  // of 300.
  EXPECT_NEAR(CutLength(sheet), 3 * 550 + 300, 1e-6);
  for (const auto& [a, b] : sheet.GetCoedgeRelation().GetAllRelations()) {
    TVPolyline2DList cuts;
    for (const TWyxCurve* curve : Cast<TGsPartGroupNode>(a->GetNode()).GetConstPath().Live<TWyxCurve>()) {
      cuts.push_back(curve->GetPath().Sample(0.01));
    }
    // The Hausdorff distance looks both ways: the path may neither miss a stretch of the two
    // outlines nor stray from them.
    EXPECT_LT(TGeosShape::Lines(cuts).HausdorffDistance(MaterialOf(*a).Boundary().Union(MaterialOf(*b).Boundary())),
              1e-6);
  }
}

TEST_F(NestingRules, EqualPartsShareTheirStraightEdgesUnlessTheyForbidIt) {
  AddRectPlate(document, 800, 400, 1, 5);
  const TWyxNestPart& sharing = AddHoledPart(document, 100, 60, {{{50, 30}, 10}}, 12);
  Change(AddRectPart(document, 70, 70, 4), [](auto& param) { param.DisableCoedge = true; });
  AddDiscPart(document, 30, 3);
  job.Param.NestParam.Coedge = true;
  EXPECT_EQ(Nest(), 0);
  for (TWyxNestedPart* placement : OnlySheet().GetNestedParts()) {
    const bool shares = placement->RefPart() == &sharing;
    EXPECT_EQ(placement->GetNode()->GetIsCommon(), shares);
    EXPECT_EQ(OnlySheet().GetCoedgeRelation().GetOriCoedgeRelation(*placement).empty(), !shares);
  }
  TVPolyline2DList cuts;
  for (const TLABPolyline& path : OnlySheet().CalcCutPaths()) cuts.push_back(path.Sample(0.01));
  // The plain length counts an overlapped stretch each time and the union only once, so they agree
  // only if nothing is cut twice.
  EXPECT_NEAR(TGeosShape::Lines(cuts).Length(), TGeosShape::Lines(cuts).UnionLength(), 0.01) << "cut twice";
}

TEST_F(NestingRules, ThousandsOfPartsComeOutAsOneSheet) {
  AddRectPlate(document, 3000, 1500, 1, 5);
  // The parts cover 2.4 of the plate's 4.5 million square mm, so one sheet has ample room for all
  // of them.
  AddRectPart(document, 30, 20, 4000);
  job.Run();
  EXPECT_EQ(OnlySheet().GetPartCount(), 4000);
}

}  // namespace
}  // namespace sheetnest
