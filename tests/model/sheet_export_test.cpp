/*
 * Checks which entries a nested sheet exports for cutting, in what order, and how contours are
 * broken up along the sides of the plate. The first tests fill the fixture's sheet with parts,
 * groups and loose lines and export it, with or without a block table. The later ones mostly send
 * single shapes through TPlateSidePathProcess against that sheet and compare the pieces as short
 * texts. The sheet's current plate supplies the sides, so a test that needs another outline sets
 * it before splitting.
 */
#include <array>
#include <random>
#include <tuple>

#include "model/paths/nest_insert.h"
#include "model/sheet_fixture.h"
#include "platform/geometry/point_xml.h"
#include "platform/kernel/lw_polyline.h"

namespace sheetnest {
namespace {

using SheetExport = TSheetFixture;
using testing::ElementsAre;

// Once the node is gone from the top node, a walk over the order alone would miss its parts. Both
// must still be exported, hence two paths.
TEST_F(SheetExport, StillCutsPartsWhoseGroupNodeWasTakenOutOfTheOrder) {
  JoinIntoGroup({Place(0, 0), Place(100, 0)});
  const auto job = SaveAndReload(*document);
  TWyxNestResult& loaded = job->GetNestResults().GetResult(0);
  loaded.GetTopNode().Remove(*loaded.GetNestedParts().front()->GetNode());
  TWyxShapes paths;
  loaded.ExportPathTo(paths, job->GetBlocks(), false);
  EXPECT_EQ(paths.GetCount(), 2);
}

TEST_F(SheetExport, MarksTheTextsOfPartsAndOfPlacements) {
  const auto marking = [](const std::string& line, TPoint2D at) {
    auto text = New<TWyxText>(line, at, 5);
    text->SetChannelPort(kMarkingPort);
    return text;
  };
  // The part's own text moves with the placement: (10, 10) plus (200, 100) gives (210, 110), the
  // corner of the first box. The text added to the placement itself is given in sheet coordinates.
  const auto placement = sheet.PlacePart(AddPart(*document, {MakeRect({0, 0, 100, 50}), marking("P1", {10, 10})}), 0,
                                         {200, 100});
  placement->GetTextShapes().Add(marking("Q7", {250, 120}));
  // Each text is 6 wide and 5 high.
  for (const TRect2D& box : {TRect2D{210, 110, 216, 115}, TRect2D{250, 120, 256, 125}}) {
    double marked = 0;
    for (const TLABPolyline& stroke : sheet.CalcCutPaths()) {
      if (box.Contains(stroke.GetBound(), kCoincidence)) marked += stroke.CurveLength();
    }
    EXPECT_GT(marked, 10) << box.XMin;
  }
}

TEST_F(SheetExport, WrapsPartsGroupsAndTheCutupsAtEitherEnd) {
  // The order of these steps is the cut order that the export shows. The part at (0, 300) is
  // erased at once and must leave no entry.
  AddLooseLine(sheet, {0, 1}, {9, 1});
  AddLooseLine(sheet, {0, 2}, {9, 2});
  const auto mirrored = sheet.PlacePart(part.GetMirrorPart(), 0.5, {300, 200});
  AddLooseLine(sheet, {0, 3}, {9, 3});
  Place(0, 300)->Erase();
  TGsPartGroupNode& group = JoinIntoGroup({Place(500, 0), Place(600, 0), Place(700, 0)});
  const auto last = AddLooseLine(sheet, {0, 4}, {9, 4});

  // How many shapes each entry's block holds; 0 for an entry that is no insert.
  const auto sizes = [](const TWyxShapes& paths) {
    std::vector<int> counts;
    for (const auto& shape : paths) {
      const auto* insert = As<TWyxInsert>(shape);
      counts.push_back(insert ? insert->GetRefBlock()->GetShapes().GetCount() : 0);
    }
    return counts;
  };
  const auto blocks = New<TWyxCADBlockTable>();
  TWyxShapes paths;
  sheet.ExportPathTo(paths, *blocks, false);
  // In order: a block with the two opening lines, the mirrored part, the third line left bare, the
  // group of three, and a block with the last line. Loose lines are wrapped only at the ends, so
  // four of the five entries need a block.
  ASSERT_THAT(sizes(paths), ElementsAre(2, 1, 0, 3, 1));
  EXPECT_EQ(blocks->GetCount(), 4);
  const auto& insert = Cast<TNestInsert>(paths[1]);
  EXPECT_EQ(insert.FNestedPartHandle, part.GetHandle());
  EXPECT_THAT(insert.FNestedPartTrans, IsPoint(TPoint2D{300, 200}));
  EXPECT_EQ(insert.FNestedPartRotation, 0.5);
  EXPECT_TRUE(insert.FIsMirrorPart);
  EXPECT_THAT(insert.GetBoundBox(), IsBox(mirrored->GetBoundBox()));
  // The clone is what gets saved, so the XML checks also show that cloning keeps the placement
  // point, which the tuple leaves out.
  const auto copy = CloneOf(insert);
  EXPECT_EQ(std::tuple(copy->FNestedPartHandle, copy->FNestedPartRotation, copy->FIsMirrorPart),
            std::tuple(part.GetHandle(), 0.5, true));
  const TXmlDocument xml("Insert");
  copy->SaveToXmlNode(xml.Root());
  const TXmlNode saved = xml.Root().FindNode("NestedPart").FindNode("NestedParts");
  EXPECT_EQ(saved.ReadInteger("RefNestPartHandle"), part.GetHandle());
  EXPECT_THAT(TXmlNodeHelper::ReadPoint2D(saved.FindNode("ExtraData"), "PartTrans"), IsPoint(TPoint2D{300, 200}));
  EXPECT_TRUE(saved.FindNode("ExtraData").ReadBool("IsMirrorPart"));
  EXPECT_EQ(saved.FindNode("ExtraData").ReadFloat("PartRotation"), 0.5);

  group.SetSelected(true);
  TWyxShapes selected;
  sheet.ExportPathTo(selected, *blocks, true);
  // Only the group is selected, yet the blocks at both ends come along; the mirrored part and the
  // bare line drop out.
  EXPECT_THAT(sizes(selected), ElementsAre(2, 3, 1));

  EXPECT_EQ(sheet.GetCutPlateShapeByGsNode(mirrored->GetNode()).size(), 1U);
  // The mirrored part and the three group members come before the last line, so 500000 - 20000 =
  // 480000 remain.
  EXPECT_NEAR(sheet.GetCutPlateShapeByGsNode(last->GetNode()).Area(), 500000 - 4 * 5000, 1e-3);

  sheet.GetShapes().SetHasCutOrder(false);
  TWyxShapes flat;
  sheet.ExportPathTo(flat, *blocks, false);
  EXPECT_THAT(sizes(flat), testing::AllOf(testing::SizeIs(8), testing::Each(0)));
}

class PlateSideSplit : public TSheetFixture {
 protected:
  /// The length of each piece, negative for one that is not cut, and the ends that stand on a side.
  static std::vector<std::string> Describe(const TWyxShapes& pieces) {
    std::vector<std::string> texts;
    for (const TWyxCurve* piece : pieces.Live<TWyxCurve>()) {
      // Adding 1 turns the type into an index: -1 gives start, 0 nothing, 1 end. Any other value
      // makes at() throw instead of reading outside the array.
      const char* ends =
          piece->GetIsCutOff() ? " both" : std::array{" start", "", " end"}.at(piece->GetCutOffType() + 1);
      texts.push_back((piece->GetChannelPort() == kNoCutPort ? "-" : "") +
                      std::to_string(std::lround(piece->GetCurveLength())) + ends);
    }
    return texts;
  }

  TWyxShapes Split(const std::shared_ptr<TWyxShape>& shape) {
    TWyxShapes source;
    TWyxShapes pieces;
    source.Add(shape);
    TPlateSidePathProcess::Execute(source, &sheet, pieces);
    return pieces;
  }
};

TEST_F(PlateSideSplit, LeavesTheStretchesAlongASideUncut) {
  const auto open = [](const TVPolyline2D& points) { return New<TWyxLwPolyline>(points); };
  const auto starting_at = [](std::shared_ptr<TWyxCurve> curve, double param) {
    curve->SetPathStartParam(param);
    return curve;
  };
  const auto grazing = New<TWyxLwPolyline>();
  // The bulge tan(pi / 8) makes a quarter circle of radius 10 that leaves the bottom side along
  // its tangent. The length is 15.7 + 10 + 10, about 36, and only the far end, which meets the
  // side squarely, counts as standing on it.
  grazing->SetVertices({{{100, 0}, std::tan(kPi / 8)}, {{110, 10}}, {{120, 10}}, {{120, 0}}}, false);
  const auto compensated = MakeRect({0, 100, 100, 150});
  compensated->SetToolCompensation(0.1, 0, kCompensateOutwards);
  // Lies on the bottom side for 30 and on the top side for 20. The way up is 500; the way back is
  // 100 + 9.5 + slightly over 400, which rounds to 510.
  const TVPolyline2D bridge{{0, 0}, {30, 0}, {30, 500}, {10, 500}, {10, 400}, {0.5, 400}};

  // Pieces to be cut are listed before uncut ones. The start parameter decides which cut piece
  // leads: 0.5 is on the bottom edge, so the 500 follows; 2.5 is on the top edge, so the 510 does.
  // With 5.5 the path starts inside the longer run, which must still come out as one piece. A
  // contact of only 2.9 is cut all the same, and a compensated contour stays whole.
  const std::vector<std::pair<std::shared_ptr<TWyxShape>, std::vector<std::string>>> cases{
      {MakeRect({10, 10, 110, 60}), {"300"}},
      {MakeRect({0, 100, 100, 150}), {"250 both", "-50"}},
      {MakeRect({100, 0, 200, 50}), {"200 both", "-100"}},
      {MakeRect({0, 0, 100, 50}), {"150 both", "-100", "-50"}},
      {MakeRect({0, 0, 1000, 500}), {"-3000"}},
      {MakeRect({0, 100, 100, 102.9}), {"206"}},
      {starting_at(MakeLoop(bridge), 0.5), {"500 both", "510 both", "-30", "-20"}},
      {starting_at(MakeLoop(bridge), 2.5), {"510 both", "500 both", "-30", "-20"}},
      {starting_at(MakeLoop(bridge), 5.5), {"510 both", "500 both", "-30", "-20"}},
      {open({{50, 10}, {50, 0}, {80, 0}, {80, 20}}), {"10 end", "20 start", "-30"}},
      {open({{50, 0}, {50, 500}}), {"500 both"}},
      {New<TWyxLine>(TPoint2D{-20, 0}, TPoint2D{40, 0}), {"20 end", "-40"}},
      {grazing, {"36 end"}},
      {compensated, {"300"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Describe(Split(cases[i].first)), cases[i].second) << i;
}

TEST_F(PlateSideSplit, PassesOverSidesShorterThanFive) {
  // The step in the top edge is 4.9 long.
  sheet.SetPlate(
      &AddRemnantPlate(*document, {MakeLoop({{0, 0}, {100, 0}, {100, 50}, {10, 50}, {10, 54.9}, {0, 54.9}})}));
  // The first line ends at (10, 52), on the step, and gets no mark; the second ends on the top
  // side, which is 10 long, and does. The third runs along the step and is still cut; its ends
  // count because longer sides end there too.
  const std::vector<std::pair<std::shared_ptr<TWyxShape>, std::vector<std::string>>> cases{
      {New<TWyxLine>(TPoint2D{30, 20}, TPoint2D{10, 52}), {"38"}},
      {New<TWyxLine>(TPoint2D{30, 20}, TPoint2D{5, 54.9}), {"43 end"}},
      {New<TWyxLine>(TPoint2D{10, 50}, TPoint2D{10, 54.9}), {"5 both"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Describe(Split(cases[i].first)), cases[i].second) << i;
}

TEST_F(PlateSideSplit, ThePiecesAreTheWholeContourOnce) {
  // The bottom side comes in several stretches, which a contour meets in either order.
  sheet.SetPlate(
      &AddRemnantPlate(*document, {MakeLoop({{0, 0}, {20, 0}, {20, 6}, {25, 6}, {25, 0}, {60, 0}, {60, 60}, {0, 60}}),
                                   MakeRect({20, 20, 40, 40})}));
  std::mt19937 random(7);
  const auto coordinate = [&] { return static_cast<double>(random() % 7 * 10); };
  for (int round = 0; round < 500; ++round) {
    const TRect2D box = TRect2D::CreateNormalize({coordinate(), coordinate()}, {coordinate(), coordinate()});
    if (box.AreaAbs() == 0) continue;
    TVPolyline2D corners = TVPolyline2D::FromRect(box);
    if (random() % 2 == 0) corners.Reverse();
    if (random() % 3 == 0) corners.pop_back();
    const auto contour = New<TWyxLwPolyline>(corners);
    contour->SetPathStartParam(static_cast<double>(random() % 8) / 2);

    const TWyxShapes pieces = Split(contour);
    // Samples sit at 0.5, 1.5 and so on, while the corners of boxes and plate have whole
    // coordinates. Along the axes no sample therefore hits a joint, where two pieces would both
    // hold the point.
    for (double length = 0.5; length < contour->GetCurveLength(); ++length) {
      const TPoint2D point = contour->EvalPoint(contour->ParamOfLength(0, length));
      std::vector<TWyxCurve*> holders = pieces.Live<TWyxCurve>();
      std::erase_if(holders, [point](const TWyxCurve* piece) { return !piece->IsOn(point); });
      ASSERT_EQ(holders.size(), 1U) << round;
      ASSERT_EQ(holders.front()->GetChannelPort() == kNoCutPort,
                sheet.GetShape()->RelationWithPoint(point) == TPointRelation::OnBoundary)
          << round;
    }
  }
}

TEST_F(PlateSideSplit, CarriesMicroJointsOntoThePiecesThatAreCut) {
  const auto contour = MakeRect({100, 0, 200, 50});
  contour->AddMicroConnect(0.5, 1);
  // This joint starts 2 before the corner (200, 0) and is 5 long, so 3 of it reach into the cut
  // piece, where they begin at parameter 0. The joint at 0.5 lies wholly on the plate's side and
  // is dropped.
  contour->AddMicroConnect(0.98, 5);
  contour->AddMicroConnect(2.5, 2);
  const TWyxShapes pieces = Split(contour);
  const auto& cut = Cast<TWyxCurve>(pieces[0]);
  ASSERT_EQ(cut.GetMiconList().size(), 2U);
  EXPECT_EQ(cut.GetMiconList()[0].StartParam, 0);
  EXPECT_NEAR(cut.GetMiconList()[0].Length, 3, 1e-9);
  EXPECT_THAT(cut.EvalPoint(cut.GetMiconList()[1].StartParam), IsPoint(TPoint2D{150, 50}));
  EXPECT_TRUE(Cast<TWyxCurve>(pieces[1]).GetMiconList().empty());
}

TEST_F(PlateSideSplit, IsKeptByPartsAndGroupsOnlyWhileItIsTrue) {
  CADConfig().Coedge.SplitAtPlateSides = true;
  const auto single = Place(900, 100);
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped);
    if (grouped) JoinIntoGroup({single});
    const TWyxShapes first = PathsOf(sheet);
    EXPECT_THAT(Describe(first), ElementsAre("250 both", "-50"));
    // Nothing has changed since the first export, so equal items must come back.
    EXPECT_EQ(PathsOf(sheet).Items(), first.Items());
    CADConfig().Coedge.SetBool("CommonPlateWithCutUp", false);
    EXPECT_THAT(Describe(PathsOf(sheet)), ElementsAre("250", "-50"));
    CADConfig().Coedge.SetBool("CommonPlateWithCutUp", true);
    single->TranslateBy({-10, 0});
    EXPECT_THAT(Describe(PathsOf(sheet)), ElementsAre("300"));
    // The move left the right edge at 990, so a plate of that width puts it on a side again for
    // the grouped round.
    sheet.SetPlate(&AddRectPlate(*document, single->GetBoundBox().XMax, 500));
  }
}

}  // namespace
}  // namespace sheetnest
