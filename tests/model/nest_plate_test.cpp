/*
 * Checks how a plate decides whether it is standard or a remnant, and how its margins, areas,
 * stock and stored image behave. The fixture's `plate` is 1000 by 500 and lies under `sheet`,
 * whose state count shows whether a change of margin has reached it. `PlateOf` builds loose plates
 * for the tests that need neither document nor sheet. Margin shapes are derived from the outline
 * and the current margin, so the tests read them again after each accepted change.
 */
#include "model/parts/nest_plate.h"

#include "model/sheet_fixture.h"
#include "platform/kernel/shape_offsetter.h"

namespace sheetnest {
namespace {

using NestPlate = TSheetFixture;

// Sets no type, so the plate has to work it out from its shapes.
std::shared_ptr<TWyxNestPlate> PlateOf(const TWyxShapeList& shapes) {
  auto plate = New<TWyxNestPlate>();
  for (const auto& shape : shapes) plate->GetShapes().Add(shape);
  return plate;
}

TEST_F(NestPlate, OnlyOneUprightRectangleIsAStandardPlate) {
  const auto turned = MakeRect({0, 0, 100, 50});
  turned->RotateBy(DegToRad(30));
  // The four numbers are corners, not a size, so this rectangle measures 95 by 45. It need not
  // start at the origin to be standard.
  EXPECT_EQ(PlateOf({MakeRect({5, 5, 100, 50})})->GetPlateType(), StandardPlate);
  EXPECT_EQ(PlateOf({turned})->GetPlateType(), RemnantPlate);
  EXPECT_EQ(PlateOf({MakeCircle({}, 9)})->GetPlateType(), RemnantPlate);
  EXPECT_EQ(PlateOf({MakeRect({0, 0, 100, 50}), MakeCircle({20, 20}, 9)})->GetPlateType(), RemnantPlate);

  const auto undecided = PlateOf({MakeRect({5, 5, 100, 50})});
  EXPECT_TRUE(undecided->CheckIsStandardPlate());
  // A type that has been set wins over what the shapes suggest, in both directions.
  undecided->SetPlateType(RemnantPlate);
  EXPECT_FALSE(undecided->CheckIsStandardPlate());
  // Top and bottom are both 5, so the rectangle has no height and does not count as standard until
  // the type is set by hand.
  EXPECT_FALSE(PlateOf({MakeRect({5, 5, 100, 5})})->CheckIsStandardPlate());
  EXPECT_FALSE(PlateOf({turned})->CheckIsStandardPlate());
  const auto decided = PlateOf({MakeRect({5, 5, 100, 5})});
  decided->SetPlateType(StandardPlate);
  EXPECT_TRUE(decided->CheckIsStandardPlate());
}

TEST_F(NestPlate, AreasFollowItsShapes) {
  const auto remnant = PlateOf({});
  // Without shapes the gross area is a small positive value and not 0, whereas the net area is a
  // true 0.
  EXPECT_EQ(remnant->GetArea(), 0.1);
  EXPECT_EQ(remnant->GetNetArea(), 0);
  for (const auto& shape : {MakeRect({0, 0, 100, 50}), MakeRect({10, 10, 20, 20})}) {
    // Shapes on the port that is not cut still count towards the area.
    shape->SetChannelPort(kNoCutPort);
    remnant->GetShapes().Add(shape);
  }
  EXPECT_DOUBLE_EQ(remnant->GetArea(), 5000);
  // The 10 by 10 hole is taken off the net area, 5000 - 100. Both areas were read before the
  // shapes were added, so a value kept from then would fail here.
  EXPECT_DOUBLE_EQ(remnant->GetNetArea(), 4900);
}

TEST_F(NestPlate, AChangeOfMarginReachesItsShapesAndItsSheets) {
  EXPECT_THAT(plate.GetMarginShapes().GetBoundBox(), IsBox(TRect2D{0, 0, 1000, 500}));
  const int state = sheet.StateCount();
  plate.SetPlateGap(5);
  // The state count goes up once for these four calls: the second repeats the margin in force, and
  // a negative value rejects the whole call, even when just one side is negative.
  plate.SetMargin(5);
  plate.SetPlateGap(-1);
  plate.SetPlateGap(1, 2, -3, 4);
  EXPECT_EQ(sheet.StateCount(), state + 1);
  EXPECT_THAT(plate.GetMarginShapes().GetBoundBox(), IsBox(TRect2D{5, 5, 995, 495}));

  plate.SetPlateGap(1, 2, 3, 4);
  // The order is left, right, bottom, top: 1 and 1000 - 2 across, 3 and 500 - 4 upwards.
  EXPECT_THAT(plate.GetMarginShapes().GetBoundBox(), IsBox(TRect2D{1, 3, 998, 496}));
  // Left and right together take 1200 of a width of 1000, so nothing is left to nest on.
  plate.SetMargin(600, 600, 0, 0);
  EXPECT_TRUE(plate.GetMarginShapes().IsEmpty());
}

TEST_F(NestPlate, TakesAWholeMarginRecord) {
  TNsPlateParam param;
  param.DiffGapDist = true;
  param.LGapDist = 1;
  param.RGapDist = 2;
  param.BGapDist = 3;
  param.TGapDist = 4;
  param.AlterSize = -1;
  const int state = sheet.StateCount();
  plate.SetPlateParam(param);
  EXPECT_EQ(plate.GetPlateParam(), param);
  EXPECT_EQ(sheet.StateCount(), state + 1);
  EXPECT_THAT(plate.GetMarginShapes().GetBoundBox(), IsBox(TRect2D{1, 3, 998, 496}));

  // With one gap for all sides, the side values are not used but stay stored, so the left one
  // still reads 1.
  plate.SetMargin(TPlateGapRec{.DiffGapDist = false, .GapDist = 6});
  EXPECT_THAT(plate.GetMarginShapes().GetBoundBox(), IsBox(TRect2D{6, 6, 994, 494}));
  EXPECT_EQ(plate.GetPlateParam().LGapDist, 1);
  plate.SetMargin(TPlateGapRec{true, 6, 10, 0, 0, 0});
  EXPECT_THAT(plate.GetMarginShapes().GetBoundBox(), IsBox(TRect2D{10, 0, 1000, 500}));
  // A margin record covers the gaps alone and leaves the other parameters as they were.
  EXPECT_EQ(plate.GetPlateParam().AlterSize, -1);
}

TEST_F(NestPlate, ARemnantHasOneMarginWhichAlsoGrowsItsHoles) {
  TWyxNestPlate& remnant = AddRemnantPlate(*document, {MakeRect({0, 0, 200, 100}), MakeCircle({50, 50}, 10)}, 1, 3);
  // A remnant has no four sides to tell apart, so every form of setting them separately throws.
  EXPECT_THROW(remnant.SetMargin(1, 2, 3, 4), Exception);
  EXPECT_THROW(remnant.SetPlateGap(1, 2, 3, 4), Exception);
  EXPECT_THROW(remnant.SetMargin(TPlateGapRec{.DiffGapDist = true}), Exception);
  ASSERT_EQ(remnant.GetMarginShapes().GetCount(), 2);
  EXPECT_THAT(remnant.GetMarginShapes()[0].GetBoundBox(), IsBox(TRect2D{3, 3, 197, 97}));
  // The margin keeps parts away from the hole too, so its radius grows from 10 to 13 and the box
  // runs from 37 to 63.
  EXPECT_THAT(remnant.GetMarginShapes()[1].GetBoundBox(), IsBox(TRect2D{37, 37, 63, 63}));

  // Shrinking a free outline depends on this service. Without it the margin shapes are empty and
  // not the unshrunk outline.
  const TScopedService<IShapeOffsetter> no_offsetter(nullptr);
  remnant.SetMargin(4);
  EXPECT_TRUE(remnant.GetMarginShapes().IsEmpty());
}

TEST_F(NestPlate, InstanceUsesUpTheStock) {
  const auto stock = TWyxNestPlate::CreateRect({0, 0, 30, 15}, 1, "", 1, 2, 3, -1);
  EXPECT_EQ(stock->GetPortionName(), SRect);
  EXPECT_EQ(stock->GetPlateParam().GapDist, 0.1);
  EXPECT_THAT(stock->Instance()->GetBoundBox(), IsBox(TRect2D{0, 0, 30, 15}));
  // The stock is a single plate, so the second instance throws, and the failed call is not counted
  // as used.
  EXPECT_THROW(static_cast<void>(stock->Instance()), ENesting);
  EXPECT_EQ(stock->GetAmountUsed(), 1);
}

TEST_F(NestPlate, ComesBackWithItsMarginsStockAndImage) {
  plate.SetMargin(1, 2, 3, 4);
  plate.SetIsUnlimitedAmount(true);
  plate.SetImageShape(*MakeCircle({5, 5}, 2), {{1, 2}, {3, 4}});
  const std::string uuid = plate.GetUUID();

  const auto reloaded = SaveAndReload(*document);
  const TWyxNestPlate& read = reloaded->GetNestPlates().GetPlate(0);
  // The common gap comes back as 4 beside the four sides, although it was never set by itself.
  EXPECT_EQ(TPlateGapRec(read.GetPlateParam()), (TPlateGapRec{true, 4, 1, 2, 3, 4}));
  EXPECT_TRUE(read.GetIsUnlimitedAmount());
  EXPECT_EQ(read.GetUUID(), uuid);
  EXPECT_EQ(read.GetImageGaugePoints(), plate.GetImageGaugePoints());
  ASSERT_NE(As<TWyxCircle>(read.GetImageShape()), nullptr);
  TGeoGeometry drawn;
  read.DrawImage(drawn);
  ASSERT_EQ(drawn.Paths.size(), 1U);
  // The stored circle of radius 2 about (5, 5) gives the box from 3 to 7.
  EXPECT_THAT(drawn.Paths[0].GetBound(), IsBox(TRect2D{3, 3, 7, 7}));
}

TEST_F(NestPlate, ACloneKeepsItsOutlineAndIdentityAndDecidesItsTypeAgain) {
  const std::string uuid = plate.GetUUID();
  // The type set here is not handed on: the copy looks at its rectangle again and becomes
  // standard.
  plate.SetPlateType(RemnantPlate);
  const auto copy = CloneOf(plate);
  EXPECT_EQ(copy->GetUUID(), uuid);
  EXPECT_THAT(copy->GetBoundBox(), IsBox(plate.GetBoundBox()));
  EXPECT_FALSE(copy->CheckIsRemnantPlate());
  EXPECT_EQ(copy->GetPlateType(), StandardPlate);
}

TEST_F(NestPlate, ReadsASparseElement) {
  const auto read = PlateOf({});
  // An unknown type number leaves the decision to the shapes, and with none the plate is a
  // remnant. Of the gauge points, Other is skipped, POINT matches in capitals, its absent Y reads
  // as 0, and reading stops at the count of 1.
  read->LoadFromXmlNode(TXmlDocument::Parse(R"(<P PlateType="99" GaugeCount="1">
      <GaugePoint><Other X="9"/><POINT X="1"/><Point X="2"/></GaugePoint></P>)")
                            .Root());
  EXPECT_EQ(read->GetPlateParam(), TNsPlateParam());
  EXPECT_EQ(read->GetPlateType(), RemnantPlate);
  EXPECT_THAT(read->GetImageGaugePoints(), testing::ElementsAre(TPoint2D{1, 0}));
}

}  // namespace
}  // namespace sheetnest
