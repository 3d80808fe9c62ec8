#include "coedge/coedge_generator.h"
#include "coedge/coedge_insert.h"
#include "coedge/editing_fixture.h"
#include "model/messages.h"
#include "model/paths/path_edit_node.h"

namespace sheetnest {
namespace {

class GroupPath : public TEditingFixture {
 protected:
  TWyxShapeList PlaceGrid(TWyxNestPart& part, int columns, int rows) {
    TWyxShapeList parts;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) parts.push_back(sheet.PlacePart(part, 0, {20 + 100.0 * x, 20 + 50.0 * y}));
    }
    return parts;
  }

  [[nodiscard]] double PathLength() const {
    TGeoGeometry geometry;
    for (const auto& shape : path) shape->Draw(geometry, true);
    double length = 0;
    for (const TLABPolyline& stroke : geometry.Paths) length += stroke.CurveLength();
    return length;
  }

  TCoedgeGenerator generator;
  TWyxShapes path;
};

TEST_F(GroupPath, EveryTypeCutsTheEdgesThatItFindsOnce) {
  const auto kerfed = MakeRect({0, 0, 99, 49});
  kerfed->SetToolCompensation(0.5, 0, kCompensateOutwards);
  const TWyxShapeList rects = PlaceGrid(AddPart(*document, {kerfed}, 6), 3, 2);
  const TWyxShapeList links = PlaceGrid(AddLinkPart(*document), 3, 2);
  const double link_length = 6 * (220 + 40 * kPi) - 4 * (10 + 20 * kPi) - 300;
  for (const TCoedgePathType type : {ctUnicursal, ctSingle, ctCType, ctSingleMainAfter, ctLadder, ctOneLine, ctWave}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(generator.GenerateCoedgePath(rects, type, {.CheckPath = true}, path), kPathDone);
    EXPECT_NEAR(PathLength(), 1300, 1e-6);
    const bool suits = type < ctLadder;
    EXPECT_EQ(generator.GenerateCoedgePath(links, type, {}, path), suits ? kPathDone : kPathUnsuited);
    EXPECT_NEAR(PathLength(), link_length, 1e-6);
    EXPECT_EQ(generator.GenerateCoedgePath(links, type, {.CheckPath = true}, path), suits ? kPathDone : kPathRejected);
  }
}

TEST_F(GroupPath, ReportsEachPartsEdgesWithThePartsBeforeIt) {
  TCoedgePairDic pairs;
  const TWyxShapeList parts = PlaceGrid(rect, 2, 2);
  generator.GenerateCoedgePath({.Shapes = parts, .Path = &path, .CoedgePairDic = &pairs});
  EXPECT_THAT(pairs.Keys(), testing::ElementsAre(parts[3].get(), parts[2].get(), parts[1].get()));
  EXPECT_EQ(pairs[parts[3].get()].size(), 2);
}

TEST_F(GroupPath, AnUnknownTypeRaisesAndLeavesThePath) {
  const TWyxShapeList parts = PlaceGrid(rect, 2, 1);
  generator.GenerateCoedgePath(parts, ctSingle, {}, path);
  EXPECT_THAT(
      [&] { generator.GenerateCoedgePath(parts, static_cast<TCoedgePathType>(7), {}, path); },
      testing::ThrowsMessage<EGraphics>(testing::HasSubstr("TCoedgeGenerator.GenerateCoedgePath.GetGenerator")));
  EXPECT_NEAR(PathLength(), 550, 1e-9);
}

TEST_F(GroupPath, CirclesAreBrokenWhereTheyTouch) {
  const auto middle = New<TWyxCircle>(Org2D, 10);
  const auto apart = New<TWyxCircle>(TPoint2D{-15.2, 0}, 5);
  const TWyxCurveList curves = TCoedgeGenerator::GenerateCircleCommonPath(
      {middle, New<TWyxCircle>(TPoint2D{0, 15.05}, 5), New<TWyxCircle>(TPoint2D{0, -15}, 5), apart});
  ASSERT_EQ(curves.size(), 5);
  EXPECT_THAT(curves[0]->GetStartPoint(), IsPoint(TPoint2D{0, 10}));
  EXPECT_THAT(curves[1]->GetStartPoint(), IsPoint(TPoint2D{0, -10}));
  EXPECT_THAT(curves[1]->GetEndPoint(), IsPoint(TPoint2D{0, 10}));
  EXPECT_THAT(curves[2]->GetStartPoint(), IsPoint(TPoint2D{0, 10.05}));
  EXPECT_NEAR(curves[2]->GetCurveLength(), 10 * kPi, 1e-9);
  EXPECT_EQ(curves[4], apart);
}

TEST_F(GroupPath, RoundPartsKeepTheirOtherShapesAndTheirTechnology) {
  const auto rim = MakeCircle({20, 20}, 20);
  rim->SetLeadParam(0.25, {kLineLead, 3, kPi / 2}, {});
  rim->AddMicroConnect(0.75, 2);
  rim->SetToolCompensation(0.02, 0, kCompensateOutwards);
  TWyxNestPart& disc = AddPart(*document, {MakeRect({15, 15, 25, 25}), New<TWyxText>("A", TPoint2D{8, 15}, 3), rim}, 3);
  TNestedPartList discs;
  for (const double x : {0, 40, 80}) discs.push_back(sheet.PlacePart(disc, 0, {x, 0}));
  generator.GenerateCoedgePathDefault(TWyxNestedGroup(discs, kCircleGroup), path);
  EXPECT_EQ(path.Live<TWyxText>().size(), 3);
  EXPECT_NEAR(PathLength(), CutLength(), 1e-6);
}

TEST_F(GroupPath, PathEditModeCutsTheWholeSheetOnceWithSavedGroupsAndCutups) {
  AddLooseLine(sheet, {0, 400}, {90, 400});
  SaveAsWholeGroup(JoinIntoGroup({Place(20, 20), Place(120, 20)}),
                   {New<TWyxLine>(TPoint2D{120, 20}, TPoint2D{120, 70}), MakeRect({20, 20, 220, 70})});
  Place(220, 20);
  Place(320.5, 20);
  AddLooseLine(sheet, {0, 420}, {80, 420});
  document->NestToPathEditMode();
  auto& node = *TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode());
  EXPECT_NEAR(CutLength(), 90 + 1100 + 80, 1e-6);

  CADConfig().Coedge.FitPrecision = {true, 1.0};
  ASSERT_TRUE(sheet.GeneratePathByPathEdit(node));
  EXPECT_NEAR(CutLength(), 90 + 1050 + 2 * 0.5 + 80, 1e-6);
  EXPECT_NEAR(sheet.CalcCutPaths().front().CurveLength(), 90, 1e-9);
  EXPECT_NEAR(sheet.CalcCutPaths().back().CurveLength(), 80, 1e-9);
  EXPECT_TRUE(node.GetDoneFitPrecision());
  EXPECT_EQ(node.GetFitPrecisionShapes().GetCount(), 1);

  ASSERT_TRUE(sheet.GeneratePathByPathEdit(node));
  EXPECT_NEAR(CutLength(), 90 + 1050 + 2 * 0.5 + 80, 1e-6) << "a path that is made anew is fitted anew";
}

TEST_F(GroupPath, CombinedInsertsHoldThePathAndKeepTheirTypeInAFile) {
  TCoedgeResults results = FindCoedges({Place(0, 0), Place(200, 0)}, Place(100, 0));
  std::ranges::copy(FindCoedges({Place(0, 200)}, Place(0, 250)), std::back_inserter(results));
  const auto inserts = TNestCoedgeCombine().Combine(results);
  ASSERT_EQ(inserts.size(), 2);
  Cast<TWyxCoedgeInsert>(inserts[0]).SetPathType(ctWave);

  const TXmlDocument xml("Insert");
  CloneOf(*inserts[0])->SaveToXmlNode(xml.Root());
  path.Add(TWyxShape::FromXmlNode(xml.Root()));
  EXPECT_EQ(Cast<TWyxCoedgeInsert>(path[0]).GetPathType(), ctWave);
  EXPECT_NEAR(PathLength(), 800, 1e-6);
}

}  // namespace
}  // namespace sheetnest
