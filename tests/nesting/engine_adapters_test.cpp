#include "nesting/engine_adapters.h"

#include <gmock/gmock.h>

#include "model/groups/parts_group.h"
#include "nesting/run_params.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

TEST(EngineAdapters, APartsAmountIsAskedForOrAvailableOrAsManyAsFit) {
  const auto document = New<TCADNestDocument>();
  TWyxNestPart& part = AddRectPart(*document, 10, 10, 9);
  part.SetAmountUsed(7);
  EXPECT_EQ(TWyxNestPartGon(part, {.Amount = 0}).GetPartAmount(), 2);
  EXPECT_EQ(TWyxNestPartGon(part, {.Amount = 3}).GetPartAmount(), 3);
  EXPECT_EQ(TFillFullNestPartGon(part, {.Amount = 3}).GetPartAmount(), MaxNestPartAmount() - 7);
}

TEST(EngineAdapters, ASpaceStandsForAPlatesStockOrForASheet) {
  const auto document = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*document, 400, 200, 5);
  TWyxNestPlate& plate = *sheet.GetPlate();
  sheet.SetAmount(2);
  TNsPlateParam one_piece;
  one_piece.AlterSize = -1;
  // Two of the five lie on the sheet.
  EXPECT_EQ(TWyxNestSpaceGon(plate, {}).GetAmount(), 3);
  EXPECT_EQ(TWyxNestSpaceGon(plate, one_piece).GetAmount(), 1);
  sheet.SetAmount(5);
  EXPECT_EQ(TWyxNestSpaceGon(plate, {}).GetAmount(), 0);
  EXPECT_EQ(TWyxNestSpaceGon(plate, one_piece).GetAmount(), 0);
  sheet.SetAmount(2);
  EXPECT_FALSE(TWyxNestSpaceGon(plate, {}).IsNestResult());
  EXPECT_TRUE(TSelNestResultSpaceGon(plate, {}).IsNestResult());

  TRegionNestSpaceGon region(sheet, one_piece, {TVPolyline2D::FromRect({0, 0, 50, 50})});
  EXPECT_EQ(region.GetAmount(), 2);
  EXPECT_EQ(region.PlateObj(), &plate);
  EXPECT_NEAR(region.GetOutline().Area(), 50 * 50, 1e-6);
  EXPECT_NEAR(region.GetPolygons().Area(), 400 * 200, 1e-3);
}

TEST(EngineAdapters, APlateWhoseOutlineCrossesItselfStillGivesAPolygon) {
  for (const TNestPlateType type : {RemnantPlate, StandardPlate}) {
    const auto document = New<TCADNestDocument>();
    // A square with a small twist beyond one corner.
    TWyxNestPlate& plate = AddRemnantPlate(*document, {MakeLoop({{0, 0}, {110, 0}, {100, -10}, {100, 100}, {0, 100}})});
    plate.SetPlateType(type);
    EXPECT_NEAR(TWyxNestSpaceGon(plate, {}).GetOutline().Area(), 100 * 100, 51) << type;
  }
}

TEST(EngineAdapters, APlateAndItsSheetsShareAUsablePolygonThatFollowsThePlatesShapes) {
  const auto document = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*document, 400, 200, 5);
  TWyxNestPlate& plate = *sheet.GetPlate();
  const TVHPolygon& usable = plate.GetUsablePolygon();
  EXPECT_EQ(&plate.GetUsablePolygon(), &usable);
  const auto areas = [&] {
    return std::vector{plate.GetUsablePolygon().Area(), sheet.GetShape()->Area(),
                       TWyxNestSpaceGon(plate, {}).GetPolygons().Area(),
                       TWyxNestSpaceGon(sheet, {}).GetPolygons().Area()};
  };
  EXPECT_THAT(areas(), testing::Each(testing::DoubleNear(400 * 200, 1e-6)));
  plate.GetShapes().Add(MakeCircle({100, 100}, 20));
  EXPECT_THAT(areas(), testing::Each(testing::DoubleNear(400 * 200 - kPi * 20 * 20, 1)));
  plate.GetShapes()[1].Erase();
  EXPECT_THAT(areas(), testing::Each(testing::DoubleNear(400 * 200, 1e-6)));
}

TEST(RunParams, DefaultKeepsTheHomeCorner) {
  TCADNestParam param{.StrategyName = "other", .HomeRef = 7};
  param.Default();
  EXPECT_EQ(param.StrategyName, "scatter");
  EXPECT_EQ(param.HomeRef, 7);
}

TEST(RunParams, APlateEntryNamesASheetOrAPlateNeverBoth) {
  const auto document = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*document);
  TCADNestPlate entry;
  EXPECT_EQ(entry.GetNestPlateType(), TCADNestPlate::TType::None);
  entry.Define(sheet);
  EXPECT_EQ(entry.GetNestPlateType(), TCADNestPlate::TType::Result);
  entry.Define(*sheet.GetPlate());
  EXPECT_EQ(entry.GetNestPlateType(), TCADNestPlate::TType::Plate);
  EXPECT_EQ(entry.NestResult, nullptr);
  entry.Define(sheet);
  EXPECT_EQ(entry.NestPlate, nullptr);
}

TEST(RunParams, TheFirstRecordOfAnObjectIsUpdatedAndTheLastRemoved) {
  const auto document = New<TCADNestDocument>();
  TWyxNestPart& part = AddRectPart(*document, 10, 10, 4);
  const auto unwanted = New<TWyxNestPartsGroup>();
  TNestRecList records;
  EXPECT_FALSE(records.AddObject(*unwanted, true));
  EXPECT_FALSE(records.UpdateObject(*unwanted));
  EXPECT_FALSE(records.RemoveObject(*unwanted));
  records.AddObject(part, true);
  records.AddObject(part, true);
  EXPECT_TRUE(records.AddObject(*unwanted, false));

  part.SetAmountUsed(6);
  EXPECT_TRUE(records.UpdateObject(part));
  EXPECT_TRUE(records.RemoveObject(part));
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].AmountOld, 6);
  EXPECT_EQ(records[0].AmountAvail, 0);
  EXPECT_FALSE(records[0].BezierAndFlyScanDisableCoedge());
  part.SetFlagBit(kFlyScanBit, true);
  EXPECT_TRUE(records[0].BezierAndFlyScanDisableCoedge());
}

}  // namespace
}  // namespace sheetnest
