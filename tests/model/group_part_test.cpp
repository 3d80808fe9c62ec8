/*
 * Checks a part that stands for a fixed arrangement of other parts and is placed as one. AddGroup
 * builds the arrangement used by nearly all tests, on top of the document, sheet and rectangle
 * that the fixture supplies. The group has no stock of its own: its amounts follow from those of
 * its members, and placing it uses them up. The later tests send groups through XML, where members
 * may be missing, stored late or refer back to the group.
 */
#include "model/parts/group_part.h"

#include "model/sheet_fixture.h"

namespace sheetnest {
namespace {

class GroupPart : public TSheetFixture {
 protected:
  /// Three rectangles and a mirrored triangle.
  TWyxNestGroupPart& AddGroup() {
    const auto group = New<TWyxNestGroupPart>();
    // Two calls for the same part add up, here to three rectangles. The counts are kept apart from
    // the arrangement, so the instances added below have to match them.
    group->AddOnePart(part, 2);
    group->AddOnePart(part, 1);
    group->AddOnePart(triangle, 1);
    for (const double y : {0, 50, 100}) group->AddNestedPart(part.Instance(0, {0, y}));
    group->AddNestedPart(triangle.DoMirror()->Instance(kPi / 2, {140, 10}));
    // The members' paths are gathered into one list and become the group's own shapes.
    TWyxShapes path;
    for (const auto& member : group->GetPartedList()) member->ExplodeTo(path);
    group->CopyPath(path);
    group->SetCoedgeGapDist(0.25);
    return Cast<TWyxNestGroupPart>(document->GetNestParts().AddPart(*group, 1, false, true));
  }

  TWyxNestOriginPart& triangle = AddTrianglePart(*document, 30, 20, 5);
};

TEST_F(GroupPart, DrawsOnTheStockOfItsMembers) {
  TWyxNestGroupPart& group = AddGroup();
  // A count of zero and the group itself are both ignored, so the part count stays at 3 + 1 = 4.
  group.AddOnePart(triangle, 0);
  group.AddOnePart(group, 1);
  EXPECT_EQ(group.GetPartCount(), 4);
  EXPECT_EQ(group.GetAmount(), 3);

  // Four groups take 4 × 3 = 12 rectangles and four triangles. The rectangles suffice for three
  // groups only, and PlaceOne does not stop at that limit, so the available amount becomes 3 - 4 =
  // -1.
  group.PlaceOne(4);
  EXPECT_EQ(part.GetAmountUsed(), 12);
  EXPECT_EQ(triangle.GetAmountUsed(), 4);
  EXPECT_EQ(group.GetAmountAvail(), -1);
  group.ReturnOne(4);
  EXPECT_EQ(part.GetAmountUsed(), 0);
  group.ClearPartsInfo();
  EXPECT_EQ(group.GetAmount(), 0);
}

TEST_F(GroupPart, ContainsItsMembersButNotTheirTwinsAndTellsOfWhatIsDone) {
  TWyxNestGroupPart& group = AddGroup();
  EXPECT_TRUE(group.IsContainPart(part));
  EXPECT_TRUE(group.IsContainPart(triangle));
  // The arrangement holds the mirrored triangle, but the group lists the original as its member.
  EXPECT_FALSE(group.IsContainPart(*triangle.DoMirror()));
  EXPECT_FALSE(group.IsContainPart(group));
  EXPECT_FALSE(group.IsContainPart(AddDiscPart(*document, 1)));

  int reports = 0;
  document->OnNestAmountChanged = [&](TWyxObject* changed) { reports += changed == &group; };
  group.SetAmountDone(2);
  EXPECT_EQ(group.GetAmountDone(), 2);
  EXPECT_EQ(group.GetAmount(), 3);
  EXPECT_EQ(reports, 1);
}

TEST_F(GroupPart, SharesThatStockWithMembersThatLieOnTheSheetSingly) {
  sheet.PlacePart(AddGroup(), 0, {});
  Place(500, 0);
  // Each sheet needs three rectangles for the group and one more, so two sheets use eight. A third
  // would need twelve, which is beyond the stock, and the amount asked for is cut to 2.
  sheet.SetAmount(9);
  EXPECT_EQ(sheet.GetAmount(), 2);
  EXPECT_EQ(part.GetAmountUsed(), 8);
}

TEST_F(GroupPart, KeepsAMemberThatIsAGroupPartThroughSaving) {
  const auto outer = New<TWyxNestGroupPart>();
  outer->GetShapes().Add(MakeRect({0, 0, 300, 150}));
  // Each outer group holds two inner ones of three rectangles, hence the six used after reloading.
  outer->AddOnePart(AddGroup(), 2);
  document->GetNestParts().Add(outer);
  sheet.PlacePart(*outer, 0, {});
  EXPECT_EQ(SaveAndReload(*document)->GetNestParts().GetPart(0).GetAmountUsed(), 6);
}

TEST_F(GroupPart, IsNestedByALoopAroundAllItsMembers) {
  const TWyxNestGroupPart& group = AddGroup();
  ASSERT_EQ(group.GetOriShape().front().size(), 1);
  EXPECT_TRUE(group.GetOriShape().front().front().GetBound().Equals(group.GetBoundBox(), 0.05));
}

TEST_F(GroupPart, ComesBackInPlaceEvenWhenStoredBeforeItsMembers) {
  triangle.SetBasePoint({7, 3});
  TWyxNestGroupPart& group = AddGroup();
  // Stored first, the group is read before the parts it refers to. The second save and reload
  // shows that the links found late are also written again.
  document->GetNestParts().Move(group, 0);
  sheet.PlacePart(group, 0, {});

  const auto reloaded = SaveAndReload(*SaveAndReload(*document));
  const auto& read = Cast<TWyxNestGroupPart>(reloaded->GetNestParts().GetPart(0));
  EXPECT_EQ(read.GetCoedgeGapDist(), 0.25);
  EXPECT_EQ(reloaded->GetNestParts().PartByName("Rect")->GetAmountUsed(), 3);
  ASSERT_EQ(read.GetPartedList().size(), 4);
  EXPECT_TRUE(read.GetPartedList()[3]->GetPartInfo().IsMirrorPart());
  EXPECT_THAT(read.GetPartedList()[3]->GetBoundBox(), IsBox(group.GetPartedList()[3]->GetBoundBox()));
}

TEST_F(GroupPart, ReplacesAMemberWhereItLay) {
  TWyxNestGroupPart& group = AddGroup();
  TWyxNestPart& disc = AddDiscPart(*document, 5);
  group.ReCalcNestedPart(part.GetHandle(), disc);
  ASSERT_EQ(group.GetPartedList().size(), 4);
  // The replaced members go to the end of the list, so the triangle moves up to the front. The
  // disc behind it has its lower left corner at (0, 100), where the last of the three rectangles
  // had its own.
  EXPECT_EQ(group.GetPartedList()[0]->RefPart(), triangle.DoMirror());
  EXPECT_THAT(group.GetPartedList()[1]->GetBoundBox(), IsBox(TRect2D{0, 100, 10, 110}));
}

TEST_F(GroupPart, SkipsStoredMembersThatMakeNoSense) {
  const auto loaded = New<TCADNestDocument>();
  loaded->LoadFromXmlNode(TXmlDocument::Parse(R"(<Document><NestParts>
      <GroupPart Handle="101">
        <OriPartInfo><P Handle="101" Amount="1"/><P Handle="102" Amount="2"/><P Handle="103" Amount="0"/>
                     <P Handle="999" Amount="1"/></OriPartInfo>
        <NestedParts><P Handle="101"/><P Handle="102" Mirror="true"/><P Handle="103"/></NestedParts>
      </GroupPart>
      <GroupPart Handle="102">
        <OriPartInfo><P Handle="101" Amount="1"/><P Handle="103" Amount="3"/></OriPartInfo>
        <NestedParts><P Handle="101"/></NestedParts>
      </GroupPart>
      <NestPart Handle="103" Amount="13"/>
      <GroupPart Handle="104"/>
    </NestParts></Document>)")
                              .Root());
  const auto& outer = Cast<TWyxNestGroupPart>(loaded->GetNestParts().GetPart(0));
  // Of the four entries, the group itself, the one with amount 0 and the unknown handle 999 are
  // dropped. Group 102 in turn names 101, which would close a ring and is not followed. Each outer
  // group thus needs 2 × 3 = 6 of part 103, and 13 of those make two groups.
  EXPECT_EQ(outer.GetPartsInfoDic().Count(), 1);
  EXPECT_EQ(outer.GetPartedList().size(), 1);
  EXPECT_EQ(outer.GetAmountAvail(), 2);
}

}  // namespace
}  // namespace sheetnest
