/*
 * Checks a sheet, that is, one plate with the parts placed on it: how its amount drives the counts
 * of parts and plate, how it measures utilization, and how it is erased, cleared and saved. The
 * fixture gives a 1000 by 500 plate with a stock of 10, so one 100 by 50 part covers exactly 1
 * percent. Utilization is kept once worked out; edits to parts, placements or plate renew it, but
 * a changed global setting does not. Parts and plates are charged for live placements on live
 * sheets, multiplied by the sheet's amount.
 */
#include <array>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model/sheet_fixture.h"
#include "model/sheets/sheet_services.h"
#include "model/sheets/utilization_service.h"

namespace sheetnest {
namespace {

using NestResult = TSheetFixture;
using testing::ElementsAre;

TEST_F(NestResult, ItsAmountIsLimitedByThePlateAndTheScarcestPart) {
  part.SetAmount(13);
  TWyxNestOriginPart& follower = AddDiscPart(*document, 5);
  follower.SetPartType(1);
  // The sheet holds one follower and three of `part`, since the mirrored one is charged to its
  // origin. With 13 wanted, 13 / 3 allows four whole sheets.
  sheet.PlacePart(follower, 0, {});
  sheet.PlacePart(part.GetMirrorPart(), 0, {});
  Place(0, 100);
  Place(0, 200);
  struct TStep {
    int Wanted;
    bool Checked;
    int Amount;
  };
  // A checked 5 is cut to 4, while an unchecked 5 goes through and overuses the part. A checked 6
  // then stays at 5: it may not add to the shortage, but does not undo it. An unchecked 99 still
  // stops at the stock of 10 plates, and -3 becomes 0.
  for (const auto [wanted, checked, amount] :
       {TStep{2, true, 2}, {5, true, 4}, {5, false, 5}, {6, true, 5}, {99, false, 10}, {-3, true, 0}, {1, true, 1}}) {
    SCOPED_TRACE(wanted);
    checked ? sheet.SetAmount(wanted) : sheet.SetAmountArbitrarily(wanted);
    EXPECT_EQ(sheet.GetAmount(), amount);
    EXPECT_EQ(plate.GetAmountUsed(), amount);
    EXPECT_EQ(part.GetAmountUsed(), 3 * amount);
    // A part of this type takes its amount from the sheet. At zero sheets it still reads 10, the
    // amount from the step before.
    EXPECT_EQ(follower.GetAmount(), amount > 0 ? amount : 10);
  }

  plate.SetIsUnlimitedAmount(true);
  sheet.SetAmount(std::numeric_limits<int>::max());
  // With the plate unlimited, the part alone sets the limit, again 13 / 3 = 4.
  EXPECT_EQ(sheet.GetAmount(), 4);
  sheet.SetAmountArbitrarily(std::numeric_limits<int>::max());
  // Three times an amount near the largest int does not fit in 32 bits, so both the count and this
  // product need 64.
  EXPECT_EQ(part.GetAmountUsed(), std::int64_t{3} * sheet.GetAmount());
}

TEST_F(NestResult, CountsNothingWhileErased) {
  const auto first = Place(0, 0);
  sheet.Erase();
  // Erasing or restoring twice must count once, or the amounts would be returned or charged
  // double.
  sheet.Erase();
  first->Erase();
  Place(0, 100);
  Place(0, 200);
  sheet.SetAmount(3);
  TWyxNestPlate& other = AddRectPlate(*document, 500, 500, 5);
  sheet.SetPlate(&other);
  EXPECT_THAT((std::array{part.GetAmountUsed(), plate.GetAmountUsed(), other.GetAmountUsed()}), ElementsAre(0, 0, 0));
  sheet.Restore();
  sheet.Restore();
  // Restoring charges the state as it is now: two live placements on three sheets make 6, and the
  // three plates go to the new plate, none to the old one.
  EXPECT_THAT((std::array{part.GetAmountUsed(), plate.GetAmountUsed(), other.GetAmountUsed()}), ElementsAre(6, 0, 3));
}

TEST_F(NestResult, IsEmptyWithoutALivePlacement) {
  // A loose line is a shape on the sheet but not a placement, so the sheet still counts as empty.
  AddLooseLine(sheet, {0, 400}, {90, 400});
  EXPECT_TRUE(sheet.GetIsEmpty());
  const auto placement = Place(0, 0);
  EXPECT_FALSE(sheet.GetIsEmpty());
  placement->Erase();
  EXPECT_TRUE(sheet.GetIsEmpty());
  placement->Restore();
  EXPECT_FALSE(sheet.GetIsEmpty());
  sheet.GetShapes().Remove(*placement);
  EXPECT_TRUE(sheet.GetIsEmpty());
}

TEST_F(NestResult, APlacementOrASheetThatIsMadeWithAnIdInUseInTheDocumentIsGivenAFreshOne) {
  TWyxNestResult& other = AddSheet(*document);
  const auto placed = Place(0, 0);
  const auto erased = Place(0, 100);
  erased->Erase();
  const auto elsewhere = other.PlacePart(part, 0, {0, 0});
  // A host that starts the counter again, without a reset, is given the ids in use once more.
  const auto next_id_is = [](std::int64_t id) {
    ResestLogUID();
    while (GetLogUID() + 1 < id) {
    }
  };
  const auto instance_with_id_of = [&](const TWyxNestedPart& holder, TPoint2D offset) {
    next_id_is(holder.GetPartInfo().GetId());
    auto instance = part.Instance(0, offset);
    // Makes sure the clash really exists before placing; otherwise the checks below would pass
    // without testing anything.
    EXPECT_EQ(instance->GetPartInfo().GetId(), holder.GetPartInfo().GetId());
    return instance;
  };
  // A 1 by 1 part serves as a probe: it collides at a point just where a placement covers it.
  const auto probe = Share(AddRectPart(*document, 1, 1));
  const auto collides = [&](const TWyxNestResult& on, double x, double y) {
    return document->GetNestEngine()->DetectCollisionWithNestedPartsPlate({probe, {x, y}, 0}, on);
  };

  // Three kinds of clash: with a placement on the same sheet, with one on another sheet, and with
  // an erased one that is restored afterwards and must find its id still its own.
  const auto beside = sheet.PlacePart(instance_with_id_of(*placed, {300, 0}));
  const auto below = sheet.PlacePart(instance_with_id_of(*elsewhere, {300, 300}));
  ASSERT_NO_THROW(sheet.PlacePart(instance_with_id_of(*erased, {600, 0})));
  ASSERT_NO_THROW(erased->Restore());
  // The same clash for the sheets themselves.
  next_id_is(other.GetId());
  TWyxNestResult& third = AddSheet(*document);

  EXPECT_EQ(std::set({sheet.GetId(), other.GetId(), third.GetId()}).size(), 3);
  std::set<std::int64_t> ids;
  for (const auto* on : {&sheet, &other}) {
    for (const auto* placement : on->GetNestedParts()) {
      // The insertion fails on an id seen before, and the set spans both sheets, so ids must
      // differ across the document and not just within a sheet.
      EXPECT_TRUE(ids.insert(placement->GetPartInfo().GetId()).second);
      EXPECT_EQ(on->NestedPartById(placement->GetPartInfo().GetId()), placement);
    }
  }
  EXPECT_EQ(sheet.GetPartCount(), 5);
  EXPECT_EQ(part.GetAmountUsed(), 6);
  // These are the centres of the five placements, for example (350, 325) for the one at (300,
  // 300). A placement lost from the engine through a shared id would go unnoticed by the probe.
  for (const TPoint2D at : {TPoint2D{50, 25}, {50, 125}, {350, 25}, {350, 325}, {650, 25}}) {
    EXPECT_TRUE(collides(sheet, at.X, at.Y)) << at.X << ", " << at.Y;
  }
  EXPECT_TRUE(collides(other, 50, 25));
  // The instance placed at (300, 300) carried an id from this sheet, and must not show up here
  // because of it.
  EXPECT_FALSE(collides(other, 350, 325));
  EXPECT_FALSE(collides(third, 50, 25));
  third.PlacePart(part, 0, {500, 300});
  EXPECT_FALSE(collides(other, 550, 325));
}

TEST_F(NestResult, ADividedOneTakesItsUnusedPlateWithIt) {
  sheet.SetIsDivideResult(true);
  sheet.Erase();
  EXPECT_TRUE(plate.IsErased());
  sheet.Restore();
  EXPECT_TRUE(plate.IsLive());
  // A second sheet now lies on the plate, so erasing the first may no longer take the plate with
  // it.
  document->GetNestResults().NewPlate(plate);
  sheet.Erase();
  EXPECT_TRUE(plate.IsLive());
}

TEST_F(NestResult, MeasuresUtilizationInFourWays) {
  sheet.PlacePart(AddHoledPart(*document, 100, 50, {{{50, 25}, 10}}), 0, {});
  Place(108, 0);
  Place(400, 200);
  // Marked as badly placed, so it is left out of the measures; with it the box would cover the
  // whole plate.
  Place(900, 450)->SetPosInvalid(true);
  // Three parts are 3 percent, less the hole of radius 10. The box is 500 by 250, a quarter of the
  // plate. The outline measure ignores the hole, and the envelope also closes the 8 wide gap
  // between the first two parts, 400 of 500000, or 0.08.
  EXPECT_NEAR(sheet.CalcUtilizationByPart(), 3 - kPi * 100 / 5000, 1e-3);
  EXPECT_NEAR(sheet.CalcUtilizationByBox(), 25, 1e-9);
  EXPECT_NEAR(sheet.CalcUtilizationByOutLine(), 3, 1e-9);
  EXPECT_NEAR(sheet.CalcUtilizationByEnveloeLine(), 3.08, 0.01);
  EXPECT_TRUE(sheet.GetIllegalNestedPart());
  // The hole is 20 across, so below a limit of 21 it no longer counts as a hole.
  document->SetHoleSize(21);
  EXPECT_NEAR(sheet.CalcUtilizationByPart(), 3, 1e-9);

  CADConfig().UtilizationMode = 1;
  EXPECT_NEAR(sheet.GetUtilization(), 25, 1e-9);
  sheet.SetIsDivideResult(true);
  // A divided sheet does not use the box, even when the setting asks for it.
  EXPECT_NEAR(sheet.GetUtilization(), 3, 1e-9);

  struct TRemnants : IRemnantSaveDraw {
    TVHPolygonList GetRemnants(const TWyxNestResult&) override {
      return {{TVPolyline2D::FromRect({Left, 0, 1000, 500})}};
    }
    double Left = 800;
  };
  const auto remnants = std::make_shared<TRemnants>();
  const TScopedService<IRemnantSaveDraw> service(remnants);
  CADConfig().SubtractRemnants = true;
  // The remnant from 800 to 1000 takes 100000 off the plate, so 15000 is measured against 400000.
  EXPECT_NEAR(sheet.CalcUtilizationByPart(), 3.75, 1e-9);
  remnants->Left = 100;
  // The box of 125000 now exceeds the 50000 that remain, and the result is capped at 100.
  EXPECT_EQ(sheet.CalcUtilizationByBox(), 100);
  remnants->Left = 0;
  // The remnant covers the whole plate and leaves nothing to divide by.
  EXPECT_THROW(static_cast<void>(sheet.CalcUtilizationByBox()), Exception);
}

TEST_F(NestResult, AChangedRuleForUtilizationWaitsUntilItIsWorkedOutAgain) {
  Place(0, 0);
  Place(100, 50);
  TWyxNestResult& erased = *document->GetNestResults().NewPlate(plate);
  erased.PlacePart(part, 0, {});
  erased.PlacePart(part, 0, {100, 50});
  // Reading the value here is what fixes it under the old rule. Two parts corner to corner fill 2
  // percent by area but 4 by box, which tells the rules apart.
  for (TWyxNestResult* each : {&sheet, &erased}) EXPECT_NEAR(each->GetUtilization(), 2, 1e-9);
  erased.Erase();
  CADConfig().UtilizationMode = 1;
  EXPECT_NEAR(sheet.GetUtilization(), 2, 1e-9);
  document->GetNestResults().RefreshUtilization();
  EXPECT_NEAR(sheet.GetUtilization(), 4, 1e-9);
  // Refreshing passes over erased sheets, so this one keeps its old value.
  EXPECT_NEAR(erased.GetUtilization(), 2, 1e-9);

  CADConfig().UtilizationMode = 0;
  const int state = sheet.StateCount();
  sheet.ReCalcUtilization();
  EXPECT_EQ(sheet.StateCount(), state + 1);
  EXPECT_NEAR(sheet.GetUtilization(), 2, 1e-9);
}

TEST_F(NestResult, WhatItKeepsFollowsEveryEdit) {
  CADConfig().UtilizationMode = 1;
  Place(0, 0);
  const auto moved = Place(100, 0);
  EXPECT_NEAR(sheet.GetUtilization(), 2, 1e-9);
  moved->TranslateBy({0, 50});
  // The box doubles in height from 50 to 100. Tripling the part's height then makes it 200 by 200,
  // or 8 percent.
  EXPECT_NEAR(sheet.GetUtilization(), 4, 1e-9);
  part.GetShapes().Transform(TMatrix2D().Scale(1, 3));
  EXPECT_NEAR(sheet.GetUtilization(), 8, 1e-9);
  EXPECT_THAT(PathsOf(sheet).GetBoundBox(), IsBox(TRect2D{0, 0, 200, 200}));
  const int state = sheet.StateCount();
  plate.GetShapes().Transform(TMatrix2D().Scale(0.5, 1));
  EXPECT_NE(sheet.StateCount(), state);
  // Half the plate's width doubles the share, and the plate of 80000 below makes it 40000 / 80000.
  EXPECT_NEAR(sheet.GetUtilization(), 16, 1e-9);
  sheet.SetPlate(&AddRectPlate(*document, 400, 200));
  EXPECT_NEAR(sheet.GetUtilization(), 50, 1e-9);

  EXPECT_FALSE(sheet.GetIllegalLeadline());
  auto& contour = Cast<TWyxCurve>(moved->GetShapes()[0]);
  contour.SetIsFill(false);
  // A lead of 500 is longer than the diagonal of the 400 by 200 plate, about 447, so it cannot
  // stay on it.
  contour.SetLeadParam(0.5, {.Kind = kLineLead, .Length = 500, .Angle = kPi / 2}, {});
  EXPECT_TRUE(sheet.GetIllegalLeadline());
  moved->Erase();
  EXPECT_FALSE(sheet.GetIllegalLeadline());
}

TEST_F(NestResult, TheAverageWeighsThePlateAreaUsedUp) {
  const auto average = [&](bool exclude_last) {
    return AppSys().Supports<INestUtilizationIntf>()->CalcAverateUtilization(document->GetNestResults(), exclude_last);
  };
  Place(0, 0);
  // A sheet that is the sole one is not left out, even when the last is to be excluded.
  EXPECT_NEAR(average(true), 1, 1e-9);
  sheet.SetAmount(3);
  TWyxNestResult& small = AddSheet(*document, 100, 100);
  small.PlacePart(part, 0, {});
  document->GetNestResults().Add(New<TWyxNestResult>());
  // Four parts' area over three large plates and one small, and not the mean of the two
  // percentages. The sheet without a plate is passed over.
  EXPECT_NEAR(average(false), 100 * 4 * 5000.0 / (3 * 500000 + 10000), 1e-9);
  // The last sheet to be left out is the last that has a plate, `small`, and not the one without a
  // plate behind it.
  EXPECT_NEAR(average(true), 1, 1e-9);
  sheet.Erase();
  small.Erase();
  // With every sheet erased there is no area to divide by, and the answer is 0.
  EXPECT_EQ(average(false), 0);
}

TEST_F(NestResult, CopesWithoutAUsablePlate) {
  Place(10, 20);
  plate.GetShapes().Clear();
  EXPECT_THAT([&] { static_cast<void>(sheet.GetUtilization()); },
              testing::ThrowsMessage<Exception>("Do not have a legal plate！！！"));
  CADConfig().Coedge.SplitAtPlateSides = true;
  // Splitting at the plate's sides finds no sides here and must leave the part's path whole.
  EXPECT_EQ(PathsOf(sheet).GetCount(), 1);

  sheet.SetPlate(nullptr);
  EXPECT_EQ(sheet.GetShape(), nullptr);
  EXPECT_EQ(sheet.GetGapDist(), 0);
  // Without a plate the extent comes from the parts: 10 + 100 and 20 + 50.
  EXPECT_THAT(sheet.GetExtMax(), IsPoint(TPoint2D{110, 70}));
  EXPECT_TRUE(sheet.GetCutPlateShapeByGsNode(nullptr).empty());
  EXPECT_THAT([&] { static_cast<void>(sheet.GetUtilization()); },
              testing::ThrowsMessage<Exception>("Error From Func TWyxNestResult.GetUtilization"));
}

TEST_F(NestResult, ItsHomeIsAPointOfThePlateOrOfTheParts) {
  Place(10, 20);
  // The first two types give points of the plate, its far corner and the middle of its left side.
  // With the result flag, the point is taken from the box of the parts, which runs from (10, 20)
  // to (110, 70), and type 0 gives the same point.
  for (const auto& [type, home] :
       {std::pair{7, TPoint2D{1000, 500}}, {2, {0, 250}}, {kHomeByResult | 9, {110, 20}}, {0, {110, 20}}}) {
    sheet.SetHomeRefType(type);
    EXPECT_THAT(sheet.GetHomeRef(), IsPoint(home)) << type;
  }
}

TEST_F(NestResult, ClearsOnlyTheLinesOfAKind) {
  const auto plate_cutup = AddLooseLine(sheet, {0, 1}, {9, 1}, kPlateCutUpLayer);
  const auto cutup = AddLooseLine(sheet, {0, 2}, {9, 2});
  const auto remnant = AddLooseLine(sheet, {0, 3}, {9, 3}, kRemnantLayer);
  AddLooseLine(sheet, {0, 4}, {9, 4}, kPlateCutUpLayer)->SetIsSpecialCutup(true);
  Place(0, 0);
  EXPECT_THAT(sheet.ClearCutUpLines(), ElementsAre(plate_cutup));
  // The line on the default layer goes with the remnant and not with the plate's cut lines, and
  // the remnant is handed back first although it was added later.
  EXPECT_THAT(sheet.ClearRemnant(), ElementsAre(remnant, cutup));
  // What remains is the line marked as special, which both calls spare, and the placement.
  EXPECT_EQ(sheet.GetShapes().GetCountActive(), 2);
}

TEST_F(NestResult, HandsOnlyItsOwnFormatToTheHostsWriter) {
  struct TSaver : IDocPortionFileSaver {
    void SaveDocPortion(TCADDocument*, const std::string& name, TWyxNestResult&) override { Names.push_back(name); }
    std::vector<std::string> Names;
  };
  const auto saver = std::make_shared<TSaver>();
  const TScopedService<IDocPortionFileSaver> service(saver);
  std::ostringstream stream;
  // The extension is matched regardless of case, and a format given in the options wins over the
  // file name.
  sheet.SaveDocPortion(nullptr, "a.RMVT", TJson());
  sheet.SaveDocPortion(nullptr, "b.dxf", TJson{{"FileFormat", ".rmvt"}});
  // With a stream to write to, the sheet writes the data itself and the host's writer is not
  // called, even for its own extension.
  sheet.SaveDocPortion(&stream, "c.rmvt", TJson());
  EXPECT_THAT(saver->Names, ElementsAre("a.RMVT", "b.dxf"));
  EXPECT_FALSE(stream.str().empty());
}

}  // namespace
}  // namespace sheetnest
