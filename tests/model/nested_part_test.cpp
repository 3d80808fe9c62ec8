/*
 * Tests what a part placed on a sheet does when it is moved, erased, assigned, saved, grouped or
 * mirrored. The fixture supplies a document, a sheet and a 100 x 50 part; a test places a part,
 * changes the placement, then compares the ways of looking at it, such as bounding boxes,
 * outlines, use counts and saved files. Several tests also slide a 1 x 1 probe over the sheet
 * through the nest engine, which shows whether a change reached the engine as well as the
 * geometry. The refusal tests check that an exception leaves the earlier state behind.
 */
#include <regex>

#include "model/groups/parts_group.h"
#include "model/parts/group_part.h"
#include "model/sheet_fixture.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using NestedPart = TSheetFixture;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(NestedPart, EveryViewOfItAgreesForAPartWithABasePoint) {
  part.SetBasePoint({10, 20});
  const auto placement = sheet.PlacePart(part, -kPi / 2, {200, 300});
  const TWyxNestedPartInfo& info = placement->GetPartInfo();
  // The part turns about its base point and then shifts by the offset. Measured from (10, 20) the
  // 100 x 50 rectangle spans -10..90 by -20..30; a quarter turn clockwise makes that -20..30 by
  // -90..10, and adding (10, 20) and (200, 300) gives 190..240 by 230..330.
  const TRect2D expected{190, 230, 240, 330};

  // The angle is in degrees and brought into one turn, so -90 reads as 270, while the radian value
  // comes back exactly as it was given.
  EXPECT_NEAR(info.GetAngle(), 270, 1e-9);
  EXPECT_EQ(info.GetRadian(), -kPi / 2);
  EXPECT_THAT(placement->GetBoundBox(), IsBox(expected));
  EXPECT_THAT(placement->GetShape().GetBound(), IsBox(expected));
  EXPECT_THAT(placement->GetRealOutlineShape().GetBound(), IsBox(expected));
  EXPECT_THAT(GetBound(placement->GetAllShapes(0.01).LayerLines), IsBox(expected));
  EXPECT_THAT(placement->GetInstantShape()->GetBoundBox(), IsBox(expected));
  EXPECT_THAT(info.Instance()->GetBoundBox(), IsBox(expected));
  EXPECT_THAT(info.IdxPos(), IsPoint(placement->GetShapes()[0].GetStartPoint()));
  EXPECT_THAT(
      part.Instance(info.GetRadian(), PlacementOffsetOf(part, info.GetRadian(), info.GetEngineTrans()))->GetBoundBox(),
      IsBox(expected));
  EXPECT_TRUE(placement->HitInShape({191, 329}));
  EXPECT_FALSE(placement->HitInShape({189, 329}));

  const auto probe = Share(AddRectPart(*document, 1, 1));
  const auto collides = [&](double x, double y) {
    return document->GetNestEngine()->DetectCollisionWithNestedPartsPlate({probe, {x, y}, 0}, sheet);
  };
  EXPECT_TRUE(collides(191, 328));
  EXPECT_FALSE(collides(180, 328));
  placement->TranslateBy({300, 0});
  EXPECT_FALSE(collides(191, 328));
  EXPECT_TRUE(collides(491, 328));
  placement->Erase();
  // Moving an erased placement must not register it with the engine again. If it did, the box
  // would lie at 491..541 and the probe at 495 would hit it.
  placement->TranslateBy({1, 0});
  EXPECT_FALSE(collides(495, 328));

  // Near 1e300 subtracting a full turn changes nothing in a double, so the angle can't be brought
  // into range by taking off one turn at a time.
  placement->SetPlacement({}, 1e300);
  EXPECT_THAT(info.GetAngle(), testing::AllOf(testing::Ge(0), testing::Lt(360)));
}

TEST_F(NestedPart, PutsItselfBackInTheEngineOnRequest) {
  const auto placement = Place(100, 100);
  const auto probe = Share(AddRectPart(*document, 1, 1));
  const auto collides = [&](double x, double y) {
    return document->GetNestEngine()->DetectCollisionWithNestedPartsPlate({probe, {x, y}, 0}, sheet);
  };
  // Once removed from the engine, the placement comes back only through a transform whose flag is
  // true. The identity with false leaves it out, and so does the shear, which throws although its
  // flag is true.
  placement->RemovePartsFromEngine();
  placement->TransformNestedParts(TMatrix2D(), false);
  EXPECT_THROW(placement->TransformNestedParts({.XY = 0.5}, true), Exception);
  EXPECT_FALSE(collides(101, 101));
  placement->TransformNestedParts(TMatrix2D(), true);
  EXPECT_TRUE(collides(101, 101));
  placement->TranslateBy({300, 0});
  EXPECT_FALSE(collides(101, 101));
  EXPECT_TRUE(collides(401, 101));

  const int state = part.StateCount();
  // The gap distance belongs to the part, not to the placement, so setting it here changes the
  // shared part and raises its state count by exactly one.
  placement->SetGapDist(7);
  EXPECT_EQ(part.GetPartParam().GapDist, 7);
  EXPECT_EQ(part.StateCount(), state + 1);
}

TEST_F(NestedPart, TextsAndFlyScansCountAsTheirBoxesWhichAreWidenedOnlyWhenAllLinesAreAsked) {
  const auto scanned = New<TWyxBlock>();
  // A horizontal line has a box of no height. Placed at (200, 100) it spans 220..240 at y = 130,
  // which makes any widening of the box easy to see.
  scanned->GetShapes().Add(New<TWyxLine>(TPoint2D{20, 30}, TPoint2D{40, 30}));
  scanned->SetFlagBit(kFlyScanBit, true);
  const auto text = New<TWyxText>("A", TPoint2D{10, 10}, 4);
  const auto scan = scanned->NewInsert({}, 0);
  for (const auto& shape : TWyxShapeList{text, scan}) shape->SetChannelPort(kFirstCutPort);
  TWyxNestPart& labelled = AddPart(*document, {MakeRect({0, 0, 100, 50}), text, scan});
  const auto placement = sheet.PlacePart(labelled, 0, {200, 100});
  const TRect2D text_box = text->GetBoundBox().Translated({200, 100});
  // The points are compared pair by pair, so the start corner and the direction count too: up the
  // left side first, then round to the minimum corner again.
  const auto loop = [](const TRect2D& box) {
    return TVPolyline2D{box.MinPoint(), {box.XMin, box.YMax}, box.MaxPoint(), {box.XMax, box.YMin}, box.MinPoint()};
  };
  const auto same = [](const TVPolyline2D& expected) {
    return testing::Pointwise(
        testing::Truly([](const auto& pair) { return std::get<0>(pair).Equals(std::get<1>(pair), 1e-6); }), expected);
  };

  const auto all = placement->GetAllShapes(0.01);
  EXPECT_THAT(GetBound(all.LayerLines), IsBox(TRect2D{200, 100, 300, 150}));
  // Here the flat scan box is widened to a height of 0.1, from 130 to 130.1, whereas the text box,
  // which already has a height, stays as it is. The inner shapes asked for below keep the flat
  // box.
  EXPECT_THAT(all.InnerLines, ElementsAre(same(loop(text_box)), same(loop({220, 130, 240, 130.1}))));
  EXPECT_THAT(placement->GetRealInnerShapes(false, 0.01),
              ElementsAre(same(loop(text_box)), same(loop({220, 130, 240, 130}))));
}

TEST_F(NestedPart, TakesItsLabelsAlongAndRefusesAShear) {
  const auto placement = Place(100, 100);
  const auto label = New<TWyxText>("A", TPoint2D{110, 120});
  placement->GetLabelShapes().Add(label);
  // The label lies (10, 20) from the centre of rotation, and a quarter turn makes that (-20, 10),
  // hence (80, 110). Placing the part at the origin without rotation then brings the label to its
  // plain offset, (10, 20).
  placement->RotateBy(kPi / 2, {100, 100});
  EXPECT_THAT(label->GetStartPoint(), IsPoint(TPoint2D{80, 110}));
  placement->SetPlacement({0, 0}, 0);
  EXPECT_THAT(label->GetStartPoint(), IsPoint(TPoint2D{10, 20}));

  EXPECT_THAT(
      [&] {
        // The offset of (5, 5) must be dropped together with the shear; the box checked below
        // would otherwise start at (5, 5).
        placement->TransformBy({.XY = 0.5, .Offset = {5, 5}});
      },
      testing::ThrowsMessage<Exception>("Parts can only Apply Affine Matrix."));
  EXPECT_THAT(placement->GetBoundBox(), IsBox(TRect2D{0, 0, 100, 50}));
  // The same label object, not a copy, comes first among the sheet's paths.
  EXPECT_EQ(&PathsOf(sheet)[0], label.get());
}

TEST_F(NestedPart, RefusesAScaleOrAReflectionBeforeAnythingMoves) {
  const auto placement = Place(100, 100);
  const auto label = New<TWyxText>("A", TPoint2D{110, 120});
  placement->GetLabelShapes().Add(label);
  const double utilization = sheet.GetUtilization();
  const auto probe = Share(AddRectPart(*document, 1, 1));
  const auto collides = [&](double x, double y) {
    return document->GetNestEngine()->DetectCollisionWithNestedPartsPlate({probe, {x, y}, 0}, sheet);
  };
  TMatrix2D reflection;
  reflection.SetToMirroringLine({100, 0}, {100, 1});
  // The last matrix flips the part about y = 125 and so maps its box onto itself. Only the label
  // can show that one, as it would move from y = 120 to y = 130. The mirroring about x = 100 would
  // put the part at 0..100, where the probe at 50 looks for it.
  for (const TMatrix2D& matrix : {TMatrix2D().Scale(2, 2), TMatrix2D().Rotate(1).Scale(0.5, 0.5), reflection,
                                  TMatrix2D().Scale(1, -1).Translate({0, 250})}) {
    EXPECT_THAT([&] { placement->TransformBy(matrix); },
                testing::ThrowsMessage<Exception>("Parts can only Apply Affine Matrix."));
    EXPECT_THAT(placement->GetBoundBox(), IsBox(TRect2D{100, 100, 200, 150}));
    EXPECT_THAT(label->GetStartPoint(), IsPoint(TPoint2D{110, 120}));
    EXPECT_EQ(sheet.GetUtilization(), utilization);
    EXPECT_TRUE(collides(190, 140));
    EXPECT_FALSE(collides(50, 140));
  }

  // A half turn is still accepted after the refusals, and the engine follows it: the old spot is
  // free and the new one is taken.
  placement->TransformBy(TMatrix2D().Rotate(kPi, {100, 100}));
  EXPECT_THAT(placement->GetBoundBox(), IsBox(TRect2D{0, 50, 100, 100}));
  EXPECT_TRUE(collides(50, 60));
  EXPECT_FALSE(collides(190, 140));
}

TEST_F(NestedPart, RefusesASizeOrASlantThatItIsGivenOrAssignedNamingThePart) {
  part.SetPortionName("bracket");
  const auto placement = Place(100, 100);
  const double utilization = sheet.GetUtilization();
  const auto probe = Share(AddRectPart(*document, 1, 1));
  const auto collides = [&](double x, double y) {
    return document->GetNestEngine()->DetectCollisionWithNestedPartsPlate({probe, {x, y}, 0}, sheet);
  };
  const auto expect_as_it_was = [&] {
    EXPECT_THAT(placement->GetBoundBox(), IsBox(TRect2D{100, 100, 200, 150}));
    EXPECT_EQ(sheet.GetUtilization(), utilization);
    EXPECT_TRUE(collides(190, 140));
    // At twice the size the part would reach to (300, 200) and cover this probe, so a hit here
    // would mean that the refused scale got into the engine.
    EXPECT_FALSE(collides(250, 190));
  };
  const auto names_the_part = testing::ThrowsMessage<Exception>(HasSubstr("\"bracket\""));

  // Besides plain scaling and both mirrorings, a deviation of one millionth in a single direction
  // is already refused.
  for (const TPoint2D scale : {TPoint2D{2, 2}, TPoint2D{-1, 1}, TPoint2D{1, -1}, TPoint2D{1, 1 + 1e-6}}) {
    SCOPED_TRACE(testing::Message() << scale.X << " x " << scale.Y);
    EXPECT_THAT([&] { placement->SetPlacement({100, 100}, 0, scale.X, scale.Y); }, names_the_part);
    expect_as_it_was();
    // An ordinary insert of the same block takes the scale without complaint. The refusal has to
    // come when it is assigned to the placement.
    const auto scaled = New<TWyxInsert>();
    scaled->SetRefBlock(Share(part));
    scaled->SetPlacement({100, 100}, 0, scale.X, scale.Y);
    EXPECT_THAT([&] { scaled->AssignTo(*placement); }, names_the_part);
    expect_as_it_was();
  }
  placement->SetPlacement({300, 100}, kPi / 2, 1, 1);
  EXPECT_TRUE(collides(290, 190));
}

TEST_F(NestedPart, AFileThatPlacesAPartAtAnotherSizeOrSlantIsRefusedWhole) {
  part.SetPortionName("bracket");
  Place(100, 100);
  const TTempFolder folder;
  const std::string path = folder.File("job.xml");
  document->SaveToFile(path);
  const std::string saved = ReadFile(path);
  // The lookahead stops the match just before "/>" or ">", so an attribute can be appended to the
  // matched text and the suffix still closes the tag. The match points into the saved string,
  // which must stay unchanged for as long as it is used.
  const std::regex placement_element(R"(<[^>]*Class="NestedPart"[^>]*?(?=/?>))");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(saved, found, placement_element));

  for (const std::string change : {R"( XScale="2" YScale="2")", R"( XScale="-1")", R"( Shear="0.5")"}) {
    SCOPED_TRACE(change);
    std::string element = found.str();
    // An attribute given twice is not well-formed XML, and the load would then fail for the wrong
    // reason. So an attribute about to be set is first taken out: for XScale="-1" only XScale
    // goes, and YScale stays.
    for (const std::string name : {"XScale", "YScale", "Shear"}) {
      if (change.find(name) != std::string::npos)
        element = std::regex_replace(element, std::regex(" " + name + R"(="[^"]*")"), "");
    }
    const std::string edited = found.prefix().str() + element + change + found.suffix().str();
    WriteFile(path, edited);
    const auto reopened = New<TCADNestDocument>();
    EXPECT_THAT([&] { reopened->LoadFromFile(path); },
                testing::ThrowsMessage<EFileError>(AllOf(HasSubstr(path), HasSubstr("\"bracket\""))));
    // The whole document is given up, not just the bad placement: neither results nor parts remain
    // after the failed load.
    EXPECT_EQ(reopened->GetNestResults().GetCount(), 0);
    EXPECT_EQ(reopened->GetNestParts().GetCount(), 0);
  }
}

TEST_F(NestedPart, TakesCopiesOfTheLiveExtraShapesOfTheKindsItHas) {
  const auto placement = Place(0, 0);
  placement->GetLabelShapes().Add(New<TWyxText>("old"));
  placement->GetTextShapes().Add(New<TWyxText>("kept"));
  TWyxNestedPart::TExtraShapes source;
  // This reference is used again after "Stickers" has been inserted, so the container must keep
  // references valid when it grows.
  TWyxShapes& labels = source[kLabelsKey];
  labels.Add(New<TWyxText>("new"));
  labels.Add(New<TWyxText>("erased"));
  labels[1].Erase();
  source["Stickers"].Add(New<TWyxText>("unknown"));
  // The labels are replaced by copies of the live ones, so "old" and "erased" are both absent.
  // Texts, which the source lacks, stay untouched, and a kind the placement doesn't have is not
  // created.
  placement->AssignedExtraShapes(source);

  ASSERT_EQ(placement->GetLabelShapes().GetCount(), 1);
  EXPECT_NE(&placement->GetLabelShapes()[0], &labels[0]);
  EXPECT_EQ(Cast<TWyxText>(placement->GetLabelShapes()[0]).GetText(), "new");
  EXPECT_EQ(Cast<TWyxText>(placement->GetTextShapes()[0]).GetText(), "kept");
  EXPECT_FALSE(placement->GetExtraShapes().contains("Stickers"));

  placement->GetTextShapes().Add(New<TWyxText>("gone"));
  placement->GetTextShapes()[1].Erase();
  // An erased shape still has its index in the container, but the list leaves it out.
  EXPECT_THAT(placement->GetTextShapeList(), ElementsAre(Share(placement->GetTextShapes()[0])));
  EXPECT_EQ(placement->GetLabelShape(), &placement->GetLabelShapes()[0]);
}

TEST_F(NestedPart, AGroupCutAsAWholeCountsThePartsOfItsMembers) {
  const auto pair = New<TWyxNestGroupPart>();
  pair->GetShapes().Add(MakeRect({0, 0, 200, 50}));
  pair->AddOnePart(part, 2);
  document->GetNestParts().Add(pair);
  const auto single = Place(300, 0);
  // The centre of the box is (350, 25), so a half turn leaves the box in place and changes only
  // the rotation and translation that are compared below.
  single->RotateBy(kPi, {350, 25});
  const TNestPlacement alone = single->NestGeometricPack()->Items().at(0);
  TGsPartGroupNode& node = JoinIntoGroup({sheet.PlacePart(*pair, 0, {}), single});
  const TWyxNestPartsGroup& saved = SaveAsWholeGroup(node, {MakeRect(node.GetBoundbox())});
  // The group part counts as the two parts it holds, plus the single one. In the pack further down
  // it is a single item, so that count is 2 and not 3.
  EXPECT_EQ(sheet.GetPartCount(), 3);
  sheet.NestToPathEditMode();
  ASSERT_EQ(sheet.GetNestedParts().size(), 1U);
  EXPECT_NE(As<TWyxNestedGroupParts>(sheet.GetNestedParts().front()), nullptr);
  const auto pack = sheet.GetNestedParts().front()->NestGeometricPack();
  ASSERT_TRUE(pack);
  ASSERT_EQ(pack->Count(), 2);
  EXPECT_EQ(pack->Items()[0].Part.get(), pair.get());
  EXPECT_EQ(pack->Items()[1].Part.get(), &part);
  EXPECT_THAT(pack->Items()[1].Translation, IsPoint(alone.Translation));
  EXPECT_NEAR(pack->Items()[1].Rotation, kPi, 1e-9);
  const auto* whole = As<TWyxNestedGroupParts>(sheet.GetNestedParts().front());
  EXPECT_EQ(whole->ToString(0), saved.GetPortionName());
  // 20000 is the area of the 400 x 50 outline around both members, including the empty stretch
  // from 200 to 300.
  EXPECT_THAT(SplitLines(whole->ToString(2)), ElementsAre(saved.GetPortionName(), testing::HasSubstr("20000")));
  EXPECT_THAT(SplitLines(single->ToString(2)), ElementsAre(part.GetPortionName(), testing::HasSubstr("5000")));
  EXPECT_EQ(sheet.GetPartCount(), 3);
  EXPECT_EQ(part.GetAmountUsed(), 3);
}

TEST_F(NestedPart, ACloneStaysMirroredAndAnotherPartIsCountedInstead) {
  // The placement that is cloned stays on the sheet, so the original part is used twice, both
  // times through its mirror image.
  const auto clone = sheet.PlacePart(CloneOf(*sheet.PlacePart(part.GetMirrorPart(), 0, {})));
  EXPECT_TRUE(clone->GetPartInfo().IsMirrorPart());
  EXPECT_EQ(clone->RefMirrorPart(), &part);
  EXPECT_EQ(part.GetAmountUsed(), 2);

  TWyxNestOriginPart& disc = AddDiscPart(*document, 5);
  // The count moves with the reference: the old part loses one use and the disc gains one. The
  // clone was placed second, which makes it index 1 after reloading.
  clone->SetRefBlock(Share(disc));
  EXPECT_EQ(part.GetAmountUsed(), 1);
  EXPECT_EQ(disc.GetAmountUsed(), 1);
  EXPECT_FALSE(
      SaveAndReload(*document)->GetNestResults().GetResult(0).GetNestedParts()[1]->GetPartInfo().IsMirrorPart());
}

TEST_F(NestedPart, ItsOutlineFollowsItsOwnCompensation) {
  const auto placement = Place(100, 100);
  const auto untouched = Place(100, 100);
  EXPECT_THAT(sheet.GetResultRect(), IsBox(TRect2D{100, 100, 200, 150}));
  Cast<TWyxCurve>(placement->GetShapes()[0]).SetToolCompensation(2, 1, kCompensateByFill);
  // A compensation of 2 pushes the outline out on all four sides, so 100..200 becomes 98..202. The
  // second placement lies on the same spot and shares the part, but keeps its own uncompensated
  // contour.
  EXPECT_THAT(sheet.GetResultRect(), IsBox(TRect2D{98, 98, 202, 152}));
  EXPECT_TRUE(placement->OutlineHasCompensation());
  EXPECT_EQ(placement->GetMinOutlineCompensationSize(), 2);
  EXPECT_FALSE(untouched->HasCompensation());
  EXPECT_EQ(untouched->GetMinOutlineCompensationSize(), 0);
}

TEST_F(NestedPart, PassesTechnologyAndOrderToItsMirrorImage) {
  TWyxNestOriginPart& holed = AddHoledPart(*document, 100, 50, {{{20, 25}, 5}, {{70, 25}, 10}});
  const auto source = sheet.PlacePart(holed, 0, {});
  const auto twin = sheet.PlacePart(holed.GetMirrorPart(), 1, {300, 100});
  // This copy keeps the original indices after the order has changed: the hole of radius 5, the
  // hole of radius 10, then the outline.
  const TWyxShapeList shapes = source->GetShapes().Items();
  shapes[1]->SetChannelPort(kMarkingPort);
  Cast<TWyxCurve>(shapes[1]).AddMicroConnect(0.25, 1);
  source->GetShapes().SequenceLoad({shapes[1], shapes[0], shapes[2]});
  source->CopyTechTo(*twin, true);
  // Contours are matched although the twin is mirrored, rotated by 1 radian and moved. The larger
  // hole therefore comes first there too, with its micro connection.
  twin->CopyPathOrderFrom(*source);

  const TWyxShapeList order = twin->GetShapes().SequenceSave();
  ASSERT_EQ(order.size(), 3U);
  EXPECT_NEAR(Cast<TWyxCircle>(order[0]).GetRadius(), 10, 1e-9);
  EXPECT_EQ(Cast<TWyxCircle>(order[0]).GetMiconList().size(), 1U);
  EXPECT_TRUE(Cast<TWyxCircle>(order[1]).GetMiconList().empty());
  EXPECT_EQ(source->GetRealInnerShapes(false, 0.1).size(), 2U);
  // With true, the hole that was given the marking port is left out and one inner shape remains.
  EXPECT_EQ(source->GetRealInnerShapes(true, 0.1).size(), 1U);

  // A contour that the other placement lacks is still cut.
  source->GetShapes().Remove(*shapes[1]);
  twin->CopyPathOrderFrom(*source);
  // The contour with no counterpart goes to the end, behind those that follow the source's order.
  EXPECT_EQ(twin->GetShapes().SequenceSave(), (TWyxShapeList{order[1], order[2], order[0]}));
}

}  // namespace
}  // namespace sheetnest
