/*
 * Checks groups of parts that are taken from a sheet, stored in the document and placed again. The
 * fixture lays out three parts, two of them sharing a node with its own cut path, and Save hands
 * them to a new group together with the sheet's record of shared edges. From there the tests
 * follow the group through cloning, reloading, damaged input and copying to another sheet. The
 * last test compares bare arrangements, without storing them.
 */
#include "model/groups/parts_group.h"

#include "model/groups/relation_copy.h"
#include "model/sheet_fixture.h"
#include "platform/base/text.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

/// Two rectangles that share an edge, cut along one slanted line with a label, and a mirrored triangle beside them.
class SavedGroup : public TSheetFixture {
 protected:
  // Relies on triangle, which is a member of this class and is therefore added to the document
  // before this body runs.
  SavedGroup() {
    // With base points away from the corners, mixing up a base point and the origin of a part
    // shows in the boxes checked below.
    part.SetBasePoint({13, 7});
    triangle.SetBasePoint({-4, 9});
    // Members 0 and 2 are the rectangles, which meet at y = 150. Member 1 is the mirrored
    // triangle.
    arrangement =
        TWyxNestedGroup({Place(200, 100), sheet.PlacePart(triangle.GetMirrorPart(), 0, {320, 100}), Place(200, 150)});
    Cast<TWyxCurve>(arrangement[1]->GetShapes()[0]).AddMicroConnect(0.5, 1);

    TWyxShapes path;
    path.Add(New<TWyxLine>(TPoint2D{210, 110}, TPoint2D{290, 190}));
    path.Add(New<TWyxText>("label", TPoint2D{210, 160}));
    path[1].SetChannelPort(kMarkingPort);
    // Puts the two rectangles under one node, whose path is then the slanted line and its label.
    JoinIntoGroup({arrangement[0], arrangement[2]}).SetPath(path, false);
  }

  TWyxNestPartsGroup& Save(bool turn_clockwise = false) {
    const auto group = New<TWyxNestPartsGroup>();
    group->AddNestParts(arrangement, sheet.GetCoedgeRelation(), turn_clockwise);
    return document->GetNestPartsGroup().AddGroup(group);
  }

  // Meant for the two rectangles. The triangle has no node in a saved group, so there is nothing
  // to cast for it.
  static const TWyxShapes& NodePathOf(const TWyxNestedPart& member) {
    return Cast<TGsPartGroupNode>(member.GetNode()).GetConstPath();
  }

  // The lower left corner of the arrangement moves from (200, 100) to the origin. The triangle
  // therefore goes from (320, 100) to (120, 0) and the end of the line from (290, 190) to (90,
  // 90). A failed ASSERT leaves just this function, so the calling test goes on.
  static void ExpectSavedAtTheOrigin(const TWyxNestPartsGroup& group) {
    const TNestedPartList& copies = group.GetNestedParts();
    ASSERT_EQ(copies.size(), 3);
    EXPECT_THAT(group.GetBoundBox(), IsBox(TRect2D{0, 0, 150, 100}));
    EXPECT_EQ(group.GetShapes().GetCount(), 3);
    EXPECT_THAT(copies[2]->GetBoundBox(), IsBox(TRect2D{0, 50, 100, 100}));
    EXPECT_THAT(copies[1]->GetBlockTransform().Apply(Org2D), IsPoint(TPoint2D{120, 0}));
    EXPECT_TRUE(copies[1]->GetPartInfo().IsMirrorPart());
    EXPECT_EQ(Cast<TWyxCurve>(copies[1]->GetShapes()[0]).GetMiconList().size(), 1);
    EXPECT_THAT(group.GetCoedgeRelationRecorder().GetOriCoedgeRelation(*copies[0]), ElementsAre(copies[2]));
    EXPECT_EQ(copies[1]->GetNode(), nullptr);
    EXPECT_THAT(NodePathOf(*copies[0])[0].GetEndPoint(), IsPoint(TPoint2D{90, 90}));
  }

  TWyxNestOriginPart& triangle = AddTrianglePart(*document, 30, 20, 4);
  TWyxNestedGroup arrangement;
};

TEST_F(SavedGroup, KeepsItsArrangementThroughCloningAndReloading) {
  TWyxNestPartsGroup& group = Save();
  TWyxShapes whole;
  whole.Add(MakeRect({0, 0, 150, 100}));
  EXPECT_FALSE(group.IsEntirety());
  // Gives the group a contour of its own, which has to become its bound and supply its area of 150
  // * 100.
  group.CopyPaths(whole);
  ExpectSavedAtTheOrigin(group);
  ExpectSavedAtTheOrigin(*CloneOf(group));

  // The second pass writes out what the first one read, so a detail lost in reading shows up too.
  const auto reloaded = SaveAndReload(*SaveAndReload(*document));
  const TWyxNestPartsGroup& read = reloaded->GetNestPartsGroup().GetGroup(0);
  ExpectSavedAtTheOrigin(read);
  EXPECT_EQ(read.GetUUID(), group.GetUUID());
  EXPECT_DOUBLE_EQ(read.GetShape().Area(), 15000);
  EXPECT_EQ(read.GetBound(), &read.GetPaths()[0]);
}

TEST_F(SavedGroup, CanBeSavedTurned) {
  const TWyxNestPartsGroup& group = Save(true);
  // A clockwise quarter turn takes (x, y) to (y, -x): 150 by 100 becomes 0 to 100 by -150 to 0,
  // and (90, 90) becomes (90, -90).
  EXPECT_THAT(group.GetBoundBox(), IsBox(TRect2D{0, -150, 100, 0}));
  EXPECT_THAT(NodePathOf(*group.GetNestedParts()[0])[0].GetEndPoint(), IsPoint(TPoint2D{90, -90}));
}

TEST_F(SavedGroup, CountsAPartAndItsTwinAsOne) {
  // The group now holds the triangle once mirrored and once plain. Both are counted under the
  // plain part, whichever of the two is asked for.
  arrangement.push_back(sheet.PlacePart(triangle, 0, {400, 100}));
  TWyxNestPartsGroup& group = Save();
  EXPECT_THAT(group.GetNestPartInfo(), ElementsAre(testing::Pair(&part, 2), testing::Pair(&triangle, 2)));
  EXPECT_EQ(group.GetNestPartCount(triangle), 2);
  EXPECT_EQ(group.GetNestPartCount(triangle.GetMirrorPart()), 2);
  EXPECT_EQ(group.GetNestPartCount(part), 2);
  EXPECT_EQ(group.GetNestPartCount(AddDiscPart(*document, 1)), 0);
  EXPECT_EQ(group.GetAmountAvail(), 1);
  EXPECT_THAT(SplitLines(group.ToString(0)), ElementsAre(testing::HasSubstr("Rect"), testing::HasSubstr("Triangle")));

  TWyxNestGroupTable& table = document->GetNestPartsGroup();
  EXPECT_THAT(table.ErasePartGroup(AddDiscPart(*document, 1)), ElementsAre());
  // Erasing by one part removes the whole group, so the rectangle is in no group afterwards
  // either.
  EXPECT_THAT(table.ErasePartGroup(triangle), ElementsAre(&group));
  EXPECT_THAT(table.CheckPartInGroup(part), ElementsAre());
}

TEST_F(SavedGroup, LoadsDamagedElements) {
  // One part with three copies, of which two have handles and the third has none. The other cases
  // build on this entry.
  const std::string entry = Format(
      R"(<group PartHandle="%d"><Info PartHandle="7"/><Info PartHandle="8"/><Info/></group>)", {part.GetHandle()});
  // The number is how many copies must come out. An entry for an unknown part adds nothing, and
  // neither does the valid entry behind it, hence 3 and not 6. The last case repeats handles and
  // names unknown ones in the order, the relations and the nodes, and its three copies still load.
  const std::vector<std::pair<std::string, std::size_t>> cases{
      {"", 0},
      {entry, 3},
      {entry + R"(<Group PartHandle="9999"><Info/></Group>)" + entry, 3},
      {entry + entry + "<NestedParts/>", 6},
      {entry + R"(<NestedParts><P PartHandle="8"/><P PartHandle="8"/><P PartHandle="5"/></NestedParts>
          <CoedgeRelation/><CoedgeRelation NestedPart1="7" NestedPart2="99"/>
          <CommonNodes><N/><N><Group><P Handle="7"/><P Handle="7"/></Group></N><N><Group><P Handle="7"/></Group></N>
          </CommonNodes>)",
       3},
  };
  for (const auto& [content, copies] : cases) {
    TWyxNestPartsGroup& group = document->GetNestPartsGroup().AddGroup(New<TWyxNestPartsGroup>());
    group.LoadFromXmlNode(TXmlDocument::Parse("<G>" + content + "</G>").Root());
    EXPECT_EQ(group.GetNestedParts().size(), copies) << content;
    EXPECT_FALSE(group.IsCoedge());
  }
  // All five groups are written and read again, even the empty one.
  EXPECT_EQ(SaveAndReload(*document)->GetNestPartsGroup().GetCount(), 5);
}

TEST_F(SavedGroup, GivesItsRelationsAndPathToACopyAtItsPlaceInTheOrder) {
  const TWyxNestPartsGroup& group = Save();
  TWyxNestResult& target = AddSheet(*document);
  // This part is on the sheet first, so its node marks the place behind which the shared node has
  // to come.
  const auto before = target.PlacePart(triangle, 0, {});
  TWyxNestedGroup placed;
  for (const auto& copy : group.GetNestedParts()) {
    placed.push_back(target.PlacePart(copy->GetPartInfo().Instance()));
    // Each copy keeps its place within the group and then gets the same motion as the others. The
    // order of placed has to match that of the group, since the two lists are paired by position.
    placed.back()->Transform(TMatrix2D().Rotate(kPi / 2).Translate({500, 20}));
  }
  std::vector<TGsNode*> nodes;
  TCopyCoedgeRelation::MaintainOriCoedgeRelation(group.GetPartsList(), placed, group.GetCoedgeRelationRecorder(),
                                                 target.GetCoedgeRelation(), target, false, &nodes);

  EXPECT_THAT(nodes, ElementsAre(group.GetNestedParts()[0]->GetNode()));
  EXPECT_THAT(target.GetCoedgeRelation().GetOriCoedgeRelation(*placed[2]), ElementsAre(placed[0]));
  EXPECT_EQ(target.GetTopNode().PriorNode(*placed[2]->GetNode()), before->GetNode());
  const TWyxShapes paths = PathsOf(target);
  // The earlier triangle, the slanted line, its label and the mirrored triangle.
  ASSERT_EQ(paths.GetCount(), 4);
  // The turn takes the saved end (90, 90) to (-90, 90), and the shift by (500, 20) takes that to
  // (410, 110).
  EXPECT_THAT(paths[1].GetEndPoint(), IsPoint(TPoint2D{410, 110}));
}

TEST_F(SavedGroup, APartThatSharedANodeWithACopyIsStillCutOnce) {
  const TWyxNestPartsGroup& group = Save();
  TWyxNestResult& target = AddSheet(*document);
  TWyxNestedGroup placed;
  for (const auto& copy : group.GetNestedParts()) placed.push_back(target.PlacePart(copy->GetPartInfo().Instance()));
  const auto outsider = target.PlacePart(part, 0, {600, 300});
  // Member 2 already shares a node when the relations are copied. It then has to share one with
  // member 0, and the outsider must be neither lost nor cut twice.
  JoinIntoGroup({placed[2], outsider});
  TCopyCoedgeRelation::MaintainOriCoedgeRelation(group.GetPartsList(), placed, group.GetCoedgeRelationRecorder(),
                                                 target.GetCoedgeRelation(), target, false);
  const auto cuts_outsider = [&outsider](TWyxNestResult& cut) {
    // The outsider stands apart from the other parts, so its box is enough to recognise its
    // contour among the cuts.
    return std::ranges::count_if(cut.CalcCutPaths(), [&outsider](const TLABPolyline& path) {
      return path.GetBound().Equals(outsider->GetBoundBox(), kCoincidence);
    });
  };
  EXPECT_EQ(cuts_outsider(target), 1);
  const auto reopened = SaveAndReload(*document);
  EXPECT_EQ(DescribeCuts(reopened->GetNestResults().GetResult(1)), DescribeCuts(target));
}

TEST_F(SavedGroup, AMirroredCopyGetsAMirroredPathWithAReadableLabel) {
  const TWyxNestedGroup originals({arrangement[0], arrangement[2]});
  const TWyxNestedGroup mirrored(
      {sheet.PlacePart(part.GetMirrorPart(), 0, {600, 100}), sheet.PlacePart(part.GetMirrorPart(), 0, {600, 150})});
  TCoedgeRelationRecorder relations;
  TCopyCoedgeRelation::MaintainOriCoedgeRelation(originals, mirrored, sheet.GetCoedgeRelation(), relations, sheet,
                                                 true);

  const TWyxShapes& path = NodePathOf(*mirrored[0]);
  // The line began 10 from the left edge of the rectangle, so in the mirrored one it begins 10
  // from the right edge at 700.
  EXPECT_THAT(path[0].GetStartPoint(), IsPoint(TPoint2D{690, 110}));
  // The text itself is not mirrored. It is shifted so that it ends at 690, where the mirrored
  // label would have begun.
  EXPECT_FALSE(Cast<TWyxText>(path[1]).IsMirrored());
  EXPECT_NEAR(path[1].GetBoundBox().XMax, 690, kCoincidence);
  // The recorder passed in holds the new relation alone, while the sheet's own recorder holds two
  // at the end.
  EXPECT_EQ(relations.GetAllRelations().size(), 1);
  EXPECT_EQ(sheet.GetCoedgeRelation().GetAllRelations().size(), 2);
}

TEST_F(SavedGroup, IsRecognisedTurnedAndShuffledButNotWithAPartMoved) {
  TRandomOutlines random(3);
  TWyxNestedGroup pinwheel;
  TWyxNestedGroup grid;
  for (int i = 0; i < 4; ++i) {
    pinwheel.push_back(part.Instance(0, {1, 1}));
    // Four rectangles at quarter turns look the same after each quarter turn, so more than one
    // motion can be a right answer.
    pinwheel.back()->RotateBy(i * kPi / 2);
    for (int j = 0; j < 3; ++j) grid.push_back(part.Instance(0, {100.0 * i, 50.0 * j}));
  }
  for (const TWyxNestedGroup& reference : {arrangement, pinwheel, grid, TWyxNestedGroup({arrangement[1]})}) {
    for (const double turn : {0.0, kPi / 2, kPi, random.Between(0, kTwoPi)}) {
      SCOPED_TRACE(testing::Message() << reference.size() << " parts turned by " << turn);
      const TMatrix2D motion = TMatrix2D().Rotate(turn).Translate(random.PointWithin(3000));
      TWyxNestedGroup other;
      // Inserting at the front reverses the order, so members cannot be matched by their index.
      for (const auto& member : reference) other.insert(other.begin(), CloneOf(*member));
      for (const auto& member : other) member->Transform(motion);
      // An erased member must not count in the comparison.
      other.emplace_back(triangle.Instance(0, {}))->Erase();

      const auto back = reference.IsSameAs(other);
      ASSERT_TRUE(back);
      // The motion found leads from the other arrangement back to the reference, with the turn
      // applied before the shift.
      const TMatrix2D carry = TMatrix2D().Rotate(back->Radian).Translate(back->Trans);
      for (std::size_t i = 0; i < reference.size(); ++i) {
        const TMatrix2D carried = other[i]->GetBlockTransform().Multiply(carry);
        // Any member of the reference may match, because a symmetric arrangement can be mapped
        // onto itself in several ways. The point (30, 20) is off the centre of the rectangle, so
        // one lying the wrong way round does not pass.
        EXPECT_TRUE(std::ranges::any_of(reference, [&](const auto& member) {
          return member->RefPart() == other[i]->RefPart() &&
                 member->GetBlockTransform().Apply(TPoint2D{30, 20}).Equals(carried.Apply(TPoint2D{30, 20}));
        }));
      }
      // A single part that is moved is still the same arrangement, so the check below needs at
      // least two.
      if (reference.size() == 1) continue;
      // A shift of 0.05 of one member against the others is already too much.
      other[1]->TranslateBy({0.05, 0});
      EXPECT_FALSE(reference.IsSameAs(other));
    }
  }
  // A mirrored part and its plain twin do not match, and two empty groups do not count as the
  // same.
  EXPECT_FALSE(TWyxNestedGroup({arrangement[1]}).IsSameAs(TWyxNestedGroup({triangle.Instance(0, {})})));
  EXPECT_FALSE(TWyxNestedGroup().IsSameAs(TWyxNestedGroup()));
}

}  // namespace
}  // namespace sheetnest
