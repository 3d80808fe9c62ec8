/*
 * Checks that the path made for a group of touching parts follows their contours and cuts shared
 * edges just once, for each path type. The tests lay parts out, have `generator` write into
 * `path`, and compare its length with the perimeters less the shared length, which is worked out
 * by hand or by GEOS. A successful call replaces what `path` held, so the one member serves all
 * types in a loop. Later tests cover circles, path-edit mode and inserts combined from the shared
 * edges that were found.
 */
#include "coedge/coedge_generator.h"
#include "coedge/coedge_insert.h"
#include "coedge/editing_fixture.h"
#include "model/messages.h"
#include "model/paths/path_edit_node.h"
#include "platform/kernel/lw_polyline.h"
#include "support/cut_strokes.h"

namespace sheetnest {
namespace {

class GroupPath : public TEditingFixture {
 protected:
  // The step of 100 by 50 makes parts of that size touch edge to edge. They are listed row by row
  // from the lowest, an order that the test of the reported pairs relies on.
  TWyxShapeList PlaceGrid(TWyxNestPart& part, int columns, int rows) {
    TWyxShapeList parts;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) parts.push_back(sheet.PlacePart(part, 0, {20 + 100.0 * x, 20 + 50.0 * y}));
    }
    return parts;
  }

  [[nodiscard]] double PathLength() const { return LengthOf(path.Items()); }

  /// Expects the path to run once along all contours of the parts, which share that length, and nowhere else.
  void ExpectCutOnceAlong(const TWyxShapeList& parts, double shared, bool shares_arcs = false) const {
    const TLABPolylineList contours = StrokesOf(parts);
    double perimeters = 0;
    for (const TLABPolyline& contour : contours) perimeters += contour.CurveLength();
    // Length alone would not notice a missed stretch that is made up for by another cut twice, so
    // the checks that follow compare the lines themselves.
    EXPECT_NEAR(PathLength(), perimeters - shared, 1e-6);
    const TGeosShape cuts = LinesOf(StrokesOf(path.Items()));
    EXPECT_LE(cuts.HausdorffDistance(LinesOf(contours)), 0.02) << "every contour is cut, and nothing else";
    // A shared arc is sampled from either side, at points that need not be the same.
    if (!shares_arcs) {
      EXPECT_NEAR(cuts.UnionLength(0.001), cuts.Length(), 0.01) << "no stretch is cut twice";
    }
  }

  static TGeosShape LinesOf(const TLABPolylineList& strokes) {
    constexpr double kSampling = 0.01;
    // The qualifier is needed: this member hides the namespace's function of the same name, and
    // takes no sampling argument itself.
    return sheetnest::LinesOf(strokes, kSampling);
  }

  TCoedgeGenerator generator;
  TWyxShapes path;
};

TEST_F(GroupPath, EveryTypeCutsTheEdgesThatItFindsOnce) {
  const auto kerfed = MakeRect({0, 0, 99, 49});
  // Outward compensation of 0.5 with square corners makes the 99 by 49 rectangle cut as 100 by 50.
  // Six contours of 300 then share four sides of 50 and three of 100, hence the 1300 below.
  kerfed->SetToolCompensation(0.5, 0, kCompensateOutwards);
  const TWyxShapeList rects = PlaceGrid(AddPart(*document, {kerfed}, 6), 3, 2);
  const TWyxShapeList links = PlaceGrid(AddLinkPart(*document), 3, 2);
  // A link's contour has 220 of straight line and two half circles of radius 20. Each of the four
  // pairs side by side shares 10 of line and one half circle, and each of the three pairs above
  // one another shares 100.
  const double link_length = 6 * (220 + 40 * kPi) - 4 * (10 + 20 * kPi) - 300;
  for (const TCoedgePathType type : {ctUnicursal, ctSingle, ctCType, ctSingleMainAfter, ctLadder, ctOneLine, ctWave}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(generator.GenerateCoedgePath(rects, type, {.CheckPath = true}, path), kPathDone);
    EXPECT_NEAR(PathLength(), 1300, 1e-6);
    // The types from ctLadder on do not suit arcs. The path still has its full length then, and
    // CheckPath turns the status from unsuited to rejected.
    const bool suits = type < ctLadder;
    EXPECT_EQ(generator.GenerateCoedgePath(links, type, {}, path), suits ? kPathDone : kPathUnsuited);
    EXPECT_NEAR(PathLength(), link_length, 1e-6);
    EXPECT_EQ(generator.GenerateCoedgePath(links, type, {.CheckPath = true}, path), suits ? kPathDone : kPathRejected);
  }
}

TEST_F(GroupPath, EveryTypeCutsEachContourAndEachStretchThatTheCollectorsFindOnce) {
  const auto kerfed = MakeRect({0.5, 0.5, 99.5, 49.5});
  kerfed->SetToolCompensation(0.5, 0, kCompensateOutwards);
  TWyxNestPart& kerfed_part = AddPart(*document, {kerfed}, 6);
  TWyxNestPart& lower = AddPart(*document, {New<TWyxLwPolyline>(TVPolyline2D{{0, 0}, {100, 0}, {0, 50}, {0, 0}})}, 6);
  TWyxNestPart& upper =
      AddPart(*document, {New<TWyxLwPolyline>(TVPolyline2D{{100, 0}, {100, 50}, {0, 50}, {100, 0}})}, 6);
  TWyxNestPart& link = AddLinkPart(*document);
  const auto rows = [&](TWyxNestPart& part, int columns, int count, double stagger, double y0 = 20) {
    TWyxShapeList parts;
    for (int y = 0; y < count; ++y) {
      for (int x = 0; x < columns; ++x) {
        parts.push_back(sheet.PlacePart(part, 0, {20 + 100.0 * x + stagger * y, y0 + 50.0 * y}));
      }
    }
    return parts;
  };
  TWyxShapeList triangles = rows(lower, 3, 2, 0, 300);
  std::ranges::copy(rows(upper, 3, 2, 0, 300), std::back_inserter(triangles));
  // The shared length of each layout, worked out by hand.
  const TSharedEdgeLayout layouts[] = {{"grid", rows(rect, 4, 2, 0), 6 * 50 + 4 * 100},
                                       {"staggered", rows(rect, 3, 3, 30, 150), 6 * 50 + 2 * 270},
                                       {"triangles", triangles, 4 * 50 + 3 * 100 + 6 * std::hypot(100, 50), true},
                                       {"shared arcs", rows(link, 3, 1, 0, 400), 2 * (10 + 20 * kPi), false, true},
                                       {"kerf", rows(kerfed_part, 3, 2, 0), 4 * 50 + 3 * 100}};
  for (const auto& layout : layouts) {
    for (const TCoedgePathType type :
         {ctUnicursal, ctSingle, ctCType, ctSingleMainAfter, ctLadder, ctOneLine, ctWave}) {
      SCOPED_TRACE(testing::Message() << layout.Name << ", type " << type);
      // Slants rule out ctLadder alone, arcs rule out ctLadder and the types after it. An unsuited
      // path must still cut every contour once.
      const bool suits = (type != ctLadder || !layout.HasSlants) && (type < ctLadder || !layout.HasArcs);
      EXPECT_EQ(generator.GenerateCoedgePath(layout.Parts, type, {}, path), suits ? kPathDone : kPathUnsuited);
      ExpectCutOnceAlong(layout.Parts, layout.SharedLength, layout.HasArcs);
    }
  }
}

TEST_F(GroupPath, RandomLayoutsAreCutAlongEveryContourOnceWhateverTheType) {
  const std::vector<TWyxNestOriginPart*> kinds{&rect, &AddLPart(*document, 100, 75, 25),
                                               &AddTrianglePart(*document, 50, 50),
                                               &AddHoledPart(*document, 75, 50, {{{37.5, 25}, 10}})};
  TRandom random(11);
  double total_shared = 0;
  for (int round = 0; round < 6; ++round) {
    const auto [parts, outlines] = ScatterParts(random, kinds, 30, 8, round * 0.7);
    double shared = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
      // Stopping below i counts each pair once. The outlines are those from before the turn, with
      // whole-number corners, so that shared sides coincide exactly for GEOS; turning does not
      // change their length.
      for (std::size_t j = 0; j < i; ++j)
        shared += outlines[i].Boundary().Intersection(outlines[j].Boundary()).Length();
    }
    total_shared += shared;
    for (const TCoedgePathType type :
         {ctUnicursal, ctSingle, ctCType, ctSingleMainAfter, ctLadder, ctOneLine, ctWave}) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", type " << type);
      const std::uint8_t status = generator.GenerateCoedgePath(parts, type, {}, path);
      if (type < ctLadder) {
        EXPECT_EQ(status, kPathDone);
      }
      ExpectCutOnceAlong(parts, shared);
    }
  }
  // Guards against layouts whose parts hardly touch, for which the checks above would prove
  // little.
  EXPECT_GT(total_shared, 1000);
}

TEST_F(GroupPath, ReportsEachPartsEdgesWithThePartsBeforeIt) {
  TCoedgePairDic pairs;
  const TWyxShapeList parts = PlaceGrid(rect, 2, 2);
  generator.GenerateCoedgePath({.Shapes = parts, .Path = &path, .CoedgePairDic = &pairs});
  // The first part has none before it and so gets no entry. The last, at the upper right, has one
  // edge with its left neighbour and one with the part below it, but only a corner in common with
  // the first.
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
  // The middle circle is broken at its top and bottom into two halves, and the circles above and
  // below it once each. A gap of 0.05 counts as touching; the fourth circle, 0.2 away, comes back
  // as the same object.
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
  // Four contours of 300, less the side inside the saved group and the one at x = 220, make 1100.
  // The part at 320.5 is 0.5 away and saves nothing yet.
  EXPECT_NEAR(CutLength(), 90 + 1100 + 80, 1e-6);

  CADConfig().Coedge.FitPrecision = {true, 1.0};
  ASSERT_TRUE(sheet.GeneratePathByPathEdit(node));
  // Fitting saves 50 more, but adds 0.5 at each end of the common line to bridge the gap.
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
  // The three parts in a row make one insert and the stacked pair the other. The path of the first
  // is 900 less two shared sides of 50, hence the 800 below.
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
