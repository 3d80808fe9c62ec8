/*
 * Checks the list of parts in a document: how it names, counts, colours and limits them, and what
 * a part brings along when it is added. Each test gets a fresh document, and the fixture's table
 * is a reference into it, so what is done through one shows in the other. Where a result has to
 * last, the test saves the document and asks the copy that is read back.
 */
#include "model/document/part_table.h"

#include <nlohmann/json.hpp>

#include "model/document/info_records.h"
#include "model/sheet_fixture.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

class PartTable : public testing::Test {
 protected:
  TWyxNestPart& Add(const std::string& name) { return *table.AddShape(*MakeRect({5, 5, 15, 25}), 1, name); }

  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  // Initialised from document, so it has to stay declared after it.
  TWyxNestParts& table = document->GetNestParts();
};

TEST_F(PartTable, SetsNamesApartAcrossRenamingErasingAndReloading) {
  TWyxNestPart& first = Add("BOLT");
  // Names are compared without regard to case, while the new part keeps the spelling asked for.
  EXPECT_EQ(Add("Bolt").GetName(), "BoltA");
  first.SetPortionName("BoltB");
  EXPECT_EQ(table.PartByName("boltb"), &first);
  EXPECT_EQ(Add("Bolt").GetName(), "Bolt");
  first.Erase();
  EXPECT_EQ(table.PartByName("BoltB"), nullptr);
  // BoltB belonged to the erased part and is still passed over, so the suffix moves on to C.
  EXPECT_EQ(Add("Bolt").GetName(), "BoltC");

  const auto reloaded = SaveAndReload(*document);
  EXPECT_EQ(AddPart(*reloaded, {MakeCircle({}, 1)}, 1, "bolt").GetName(), "boltD");
  table.Clear();
  // The first part stays N and the next 26 use up NA to NZ, so the 28th gets a number as well.
  for (int i = 0; i < 27; ++i) Add("N");
  EXPECT_EQ(Add("N").GetName(), "NA1");
}

TEST_F(PartTable, NamesUnnamedPartsByTheDateOrThroughTheHost) {
  EXPECT_THAT(Add("").GetName(), MatchesRegex("[0-9]{8}"));
  table.OnGetAutoPartName = [](const TWyxNestPart&) { return "Host"; };
  EXPECT_EQ(Add("").GetName(), "Host");
}

TEST_F(PartTable, CountsTheSelectedPartsThatAreLiveAndShown) {
  std::vector<TWyxNestPart*> parts;
  for (const char* name : {"A", "B", "C", "D"}) parts.push_back(&Add(name));
  for (TWyxNestPart* part : parts) part->SetSelected(true);
  parts[1]->Erase();
  parts[2]->SetHidePart(true);
  // A and D remain, since B is erased and C is hidden.
  EXPECT_EQ(table.GetCountSelected(), 2);
  parts[3]->SetSelected(false);
  EXPECT_EQ(table.GetCountSelected(), 1);
  EXPECT_FALSE(parts[2]->GetSelected());
}

TEST_F(PartTable, GivesNeighboursDifferentColours) {
  std::vector<int> colors;
  for (int i = 0; i < 12; ++i) colors.push_back(Add("P").GetColorIndex());
  EXPECT_THAT(colors, ElementsAre(86, 103, 116, 133, 146, 161, 176, 191, 206, 221, 12, 17));
}

TEST_F(PartTable, HoldsItsLimitOfLivePartsAndNoMore) {
  int oversteps = 0;
  table.OnAddPartOverstep = [&](TWyxObject*) { ++oversteps; };
  // One entry more than the table takes. AddToDoc stops at the limit without raising the callback,
  // while a direct AddPart returns null and raises it once.
  TWyxNestPartList list(MaxNestPartCount() + 1, MakePart({MakeCircle({}, 1)}));
  EXPECT_EQ(std::ssize(list.AddToDoc(*document)), MaxNestPartCount());
  EXPECT_EQ(oversteps, 0);
  EXPECT_EQ(table.AddPart(*list.front(), 1, false, false), nullptr);
  EXPECT_EQ(oversteps, 1);
  EXPECT_LT(table.GetPart(MaxNestPartCount() - 1).GetColorIndex(), 256);

  // Erased parts do not count towards the limit, so this makes room for one insertion.
  table.GetPart(5).Erase();
  const TWyxNestPart* part = table.InsertPartAfter(*list.front(), &table.GetPart(1), kUnlimitedAmount, false);
  EXPECT_EQ(&table.GetPart(2), part);
  EXPECT_EQ(part->GetAmount(), MaxNestPartAmount());
}

TEST_F(PartTable, MovesTheWholeDrawingToTheOriginAndDirectsItsOutline) {
  const TVPolyline2D corners{{10, 10}, {50, 10}, {50, 30}, {10, 30}, {10, 10}};
  TWyxShapeList sides;
  // Sides 0 and 2 are reversed, so neighbouring sides run against each other until the import
  // directs them.
  for (int i = 0; i < 4; ++i) sides.push_back(New<TWyxLine>(i % 2 ? corners.Line(i) : corners.Line(i).Reversed()));
  const auto source = MakePart(sides);
  source->SetOutLineB(MakeLoop(corners), source->GetShapes().Live<TWyxCurve>());

  for (const int direction : {1, 2}) {
    const TScopedValue setting(CADConfig().Import.OutlineDirection, direction);
    const TWyxNestPart& part = *table.AddPart(*source, 1, true, true);
    EXPECT_THAT(part.GetBoundBox(), IsBox(TRect2D{0, 0, 40, 20}));
    EXPECT_THAT(part.GetOutlineB()->GetBoundBox(), IsBox(TRect2D{0, 0, 40, 20}));
    for (const TWyxLine* side : part.GetShapes().Live<TWyxLine>()) {
      // A negative cross product means that the centre lies to the right of the side, which is
      // clockwise. The left side run upwards from (0, 0) gives 0 * 10 - 20 * 20 = -400.
      const bool clockwise = side->GetLine().Vector().CrossMul(TPoint2D{20, 10} - side->GetStartPoint()) < 0;
      EXPECT_EQ(clockwise, direction == 1);
    }
    EXPECT_EQ(Add("Closed").GetBound()->GetIsClockWise(), direction == 1);
  }
  EXPECT_THAT(source->GetBoundBox(), IsBox(TRect2D{10, 10, 50, 30}));
}

TEST_F(PartTable, CopiesOrTakesInfoRecordsAndCollectsLabelKeys) {
  const auto source = MakePart({MakeCircle({}, 1)});
  const TJson data = ParseJson(R"({"Order": 1, "Unset": null})");
  source->SetExtraData(data);
  TWyxNestPart& copy = *table.AddPart(*source, 1, false, false);
  copy.SetExtraData(ParseJson(R"({"Batch": 2})"));
  EXPECT_EQ(source->GetInfo<TJsonUserData>()->GetData(), data);

  // With the last argument true the records move to the new part and the source is left without
  // any.
  EXPECT_EQ(table.AddPart(*source, 1, false, true)->GetInfo<TJsonUserData>()->GetData(), data);
  EXPECT_TRUE(source->GetInfoList().empty());
  // Order arrives with two parts but is listed once, and Unset is left out because its value is
  // null.
  EXPECT_THAT(table.GetInfo<TLabelParamData>()->GetData(), ElementsAre("Order", "Batch"));
}

TEST_F(PartTable, BringsBlocksAlongUnderFreeNames) {
  const auto make_block = [](double radius) {
    auto block = New<TWyxBlock>();
    block->SetName("Logo");
    block->GetShapes().Add(MakeCircle({}, radius));
    return block;
  };
  document->GetBlocks().Add(make_block(1));
  TWyxNestPartListExt list;
  list.GetExtBlocks().Add(make_block(7));
  const auto insert = New<TWyxCADInsert>();
  insert->SetRefBlockName("Logo");
  list.push_back(MakePart({MakeRect({-10, -10, 10, 10}), insert}));
  list.AddToDoc(*document);

  const auto reloaded = SaveAndReload(*document);
  EXPECT_EQ(reloaded->GetBlocks().GetCount(), 2);
  // The move to the origin puts the insert at (10, 10), and radius 7 gives 3 to 17. The document's
  // own Logo of radius 1 would give 9 to 11.
  EXPECT_THAT(reloaded->GetNestParts().GetPart(0).GetShapes()[1].GetBoundBox(), IsBox(TRect2D{3, 3, 17, 17}));
}

}  // namespace
}  // namespace sheetnest
