/*
 * Tests how placed parts are related, sorted and cut together as a group. The recorder tests check
 * which parts count as partners after pairs are added, replaced or removed. The group tests start
 * from two touching 100 x 50 parts joined under one node and mostly measure the total cut length,
 * which tells the cases apart: 550 with the path set by hand, 600 when both members are cut on
 * their own, and 300 when one is left. They change members or the node, then ask the sheet for its
 * paths again, since that is where a stale path would show.
 */
#include <cmath>

#include "model/groups/parts_sort_list.h"
#include "model/sheet_fixture.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::Pair;

using CoedgeRelations = TSheetFixture;

TEST_F(CoedgeRelations, StaySymmetricAndAreWalkedDepthFirst) {
  const auto a = Place(0, 0), b = Place(0, 0), c = Place(0, 0), d = Place(0, 0);
  TCoedgeRelationRecorder& relations = sheet.GetCoedgeRelation();
  // The repeated pair in reverse order and the pair with a null partner add nothing, which leaves
  // three relations: a-b, a-d and b-c.
  for (const auto& [first, second] : {std::pair{a, b}, {a, d}, {b, c}, {b, a}, {a, nullptr}}) {
    relations.AddRelation(first.get(), second.get());
  }
  // From a the walk goes to b and on to b's partner c before it returns for d. Going breadth first
  // would give a, b, d, c.
  EXPECT_THAT(relations.GetCoedgeGroup(*a), ElementsAre(a, b, c, d));
  EXPECT_EQ(relations.GetAllRelations().size(), 3U);
  const TWyxNestedGroup only_c({c});
  EXPECT_THAT(relations.GetAllRelations(&only_c), ElementsAre(Pair(c.get(), b.get())));

  // Replacing a's partners also updates the other side: d loses a, and c gains it behind b.
  relations.AddOrReplace(*a, only_c);
  EXPECT_THAT(relations.GetOriCoedgeRelation(*d), ElementsAre());
  EXPECT_THAT(relations.GetOriCoedgeRelation(*c), ElementsAre(b, a));
  c->Erase();
  // The relations that are left all involve c, so none is reported once it is erased. Parts
  // without partners remain as keys.
  EXPECT_THAT(relations.GetAllRelations(), ElementsAre());
  EXPECT_THAT(relations.GetKeyParts(), ElementsAre(a, b, d));

  EXPECT_EQ(relations.FindPartners(*a)->GetType(), 0);
  EXPECT_EQ(relations.FindPartners(*sheet.PlacePart(AddDiscPart(*document, 5), 0, {}))->GetType(), kCircleGroup);
}

TEST_F(CoedgeRelations, ARemovedPairLeavesTheOtherPartnersJoined) {
  const auto a = Place(0, 0), b = Place(0, 0), c = Place(0, 0);
  TCoedgeRelationRecorder& relations = sheet.GetCoedgeRelation();
  relations.AddRelation(a.get(), b.get());
  relations.AddRelation(b.get(), c.get());
  relations.RemoveRelation(*c, *b);
  // These two were joined only through b, so removing the pair changes nothing.
  relations.RemoveRelation(*a, *c);
  EXPECT_THAT(relations.GetOriCoedgeRelation(*b), ElementsAre(a));
  EXPECT_THAT(relations.GetOriCoedgeRelation(*c), ElementsAre());
  EXPECT_THAT(relations.GetCoedgeGroup(*a), ElementsAre(a, b));
  EXPECT_THAT(relations.GetKeyParts(), ElementsAre(a, b, c));
}

TEST_F(CoedgeRelations, PartsSortIntoAGivenOrderOrThatOfCutting) {
  const auto a = Place(0, 0), b = Place(0, 0), c = Place(0, 0);
  JoinIntoGroup({b, a});
  TPartsSortList sorted(sheet);
  sorted.assign({a, b, c});
  sorted.SortByNodeID();
  // All three parts lie on the same spot, so position can't decide. The part outside the group
  // comes first, then the members in the order in which they were joined.
  EXPECT_THAT(sorted, ElementsAre(c, b, a));
  EXPECT_EQ(sorted.CompareByGsNode(*b, *a), -1);
  EXPECT_EQ(sorted.CompareByGsNode(*b, *c), 1);

  TWyxNestedGroup group({a, c});
  MaintainOrder(group, TWyxNestedGroup(sorted));
  EXPECT_THAT(group, ElementsAre(c, a));
  // The reference order may hold parts that the group lacks, such as b above, but a group member
  // missing from it, here c, is an error.
  EXPECT_THROW(MaintainOrder(group, TWyxNestedGroup({a})), EListError);
}

class PartGroupNode : public TSheetFixture {
 protected:
  /// One loop around both members, and the edge between them.
  void SetCommonPath() {
    TWyxShapes path;
    // The shared edge adds 50 to the 500 of the loop, so this path is 550 long.
    path.Add(New<TWyxLine>(TPoint2D{200, 100}, TPoint2D{200, 150}));
    path.Add(MakeRect({100, 100, 300, 150}));
    node.SetPath(path, true);
  }

  static double CutLength(TWyxNestResult& source) {
    double length = 0;
    for (const TLABPolyline& path : source.CalcCutPaths()) length += path.CurveLength();
    // Rounding lets the tests compare lengths with exact equality.
    return RoundTo(length, 6);
  }

  // Members are initialised in the order of declaration, so both parts must stand before the node
  // that joins them.
  std::shared_ptr<TWyxNestedPart> left = Place(100, 100);
  std::shared_ptr<TWyxNestedPart> right = Place(200, 100);
  TGsPartGroupNode& node = JoinIntoGroup({left, right});
};

TEST_F(PartGroupNode, ItsOutlineBridgesOnlyNarrowGaps) {
  EXPECT_NEAR(node.GetOutlineArea(), 10000, 1);
  ASSERT_EQ(node.GetShape().size(), 1U);
  EXPECT_NEAR(std::abs(node.GetShape().Area()), 10000, 1);
  right->TranslateBy({0.15, 0});
  // The gap of 0.15 is filled over the height of 50, which adds 7.5 to the area. At 0.3 the gap is
  // no longer bridged, and the area is that of one member, not the sum of both.
  EXPECT_NEAR(node.GetOutlineArea(), 10007.5, 1);
  right->TranslateBy({0.15, 0});
  EXPECT_NEAR(node.GetOutlineArea(), 5000, 1);
}

TEST_F(PartGroupNode, ItsPathFollowsMembersThatMoveAlike) {
  SetCommonPath();
  node.SetTranInfo({100, 100});
  EXPECT_EQ(CutLength(sheet), 550);
  // After the first turn the members don't fit together until the second has followed. The path
  // must survive that moment; had it been made anew, the length would be 600.
  for (const auto& member : node.GetGroup()) member->RotateBy(kPi / 2, {200, 100});
  EXPECT_THAT(PathsOf(sheet).GetBoundBox(), IsBox(TRect2D{150, 0, 200, 200}));
  EXPECT_THAT(node.GetTranInfo(), IsPoint(TPoint2D{200, 0}));
  EXPECT_NEAR(node.GetRotation(), kPi / 2, 1e-9);

  // The path may be moved before its members or after them. In both cases it ends up shifted once,
  // not twice.
  node.TranslatePaths({10, 0});
  for (const auto& member : node.GetGroup()) member->TranslateBy({10, 0});
  EXPECT_THAT(PathsOf(sheet).GetBoundBox(), IsBox(TRect2D{160, 0, 210, 200}));
  for (const auto& member : node.GetGroup()) member->TranslateBy({0, 10});
  node.TranslatePaths({0, 10});
  EXPECT_THAT(PathsOf(sheet).GetBoundBox(), IsBox(TRect2D{160, 10, 210, 210}));
  EXPECT_EQ(CutLength(sheet), 550);
}

TEST_F(PartGroupNode, TurnsAndCopiesItsMembersButLeavesItsPath) {
  SetCommonPath();
  node.SetRotation(0.25);
  const auto clockwise = [](const TWyxNestedPart& member) {
    return Cast<TWyxCurve>(member.GetShapes()[0]).GetIsClockWise();
  };
  const bool before = clockwise(*left);
  node.ReverseDir();
  EXPECT_NE(clockwise(*left), before);
  EXPECT_NE(clockwise(*right), before);
  EXPECT_EQ(node.GetPath().GetCount(), 2);
  EXPECT_EQ(CutLength(sheet), 550);

  TWyxShapes copies;
  copies.Add(New<TWyxLine>(TPoint2D{0, 0}, TPoint2D{1, 0}));
  // Copies of the members are appended, so the line already in the list stays at index 0.
  node.CopyShapesTo(copies);
  ASSERT_EQ(copies.GetCount(), 3);
  EXPECT_THAT(copies[1].GetBoundBox(), IsBox(left->GetBoundBox()));
  EXPECT_THAT(copies[2].GetBoundBox(), IsBox(right->GetBoundBox()));
  EXPECT_NE(&copies[1], left.get());

  for (const auto& member : node.GetGroup()) member->RotateBy(kPi / 2, {200, 100});
  EXPECT_NEAR(node.GetRotation(), 0.25 + kPi / 2, 1e-9);
}

TEST_F(PartGroupNode, TheBlocksItsPathPlacesAreKeptWhenUnusedOnesGo) {
  const auto block_named = [&](const std::string& name) {
    const auto block = New<TWyxBlock>();
    block->SetName(name);
    block->GetShapes().Add(MakeCircle({}, 2));
    document->GetBlocks().Add(block);
    return block;
  };
  const auto marked = block_named("Mark");
  block_named("Unused");
  TWyxShapes path;
  path.Add(MakeRect({100, 100, 300, 150}));
  path.Add(marked->NewInsert({150, 125}, 0));
  node.SetPath(path, true);
  // The block is placed only by the group's path, not by a part, and it must be found there even
  // though the sheet is erased.
  sheet.Erase();

  document->RemoveNonuseBlocks();
  EXPECT_NE(document->GetBlocks().BlockByName("Mark"), nullptr);
  EXPECT_EQ(document->GetBlocks().BlockByName("Unused"), nullptr);
}

TEST_F(PartGroupNode, ShapesBorrowedFromMembersMoveOnce) {
  // Called only for its effect: with no path set, the node takes over its members' own shapes.
  // Moving these with the member and again with the path would put the box at 120..320.
  static_cast<void>(node.GetPath());
  for (const auto& member : node.GetGroup()) member->TranslateBy({10, 0});
  EXPECT_THAT(PathsOf(sheet).GetBoundBox(), IsBox(TRect2D{110, 100, 310, 150}));
}

TEST_F(PartGroupNode, ItsPathIsMadeAnewWhenItNoLongerFits) {
  SetCommonPath();
  right->TranslateBy({10, 0});
  EXPECT_EQ(CutLength(sheet), 600);
  right->TranslateBy({-10, 0});
  // Moving the part back doesn't bring back the path that was dropped, so it has to be set again
  // before the next case.
  SetCommonPath();
  part.GetShapes().Transform(TMatrix2D().Scale(1, 2));
  // Doubling the height makes each member 100 x 100 with a contour of 400, and the old loop fits
  // neither of them.
  EXPECT_EQ(CutLength(sheet), 800);
  SetCommonPath();
  sheet.GetShapes().Remove(*right);
  EXPECT_EQ(CutLength(sheet), 400);
}

TEST_F(PartGroupNode, NeverCutsAMemberThatIsErasedOrGone) {
  SetCommonPath();
  left->GetLabelShapes().Add(New<TWyxLine>(TPoint2D{110, 110}, TPoint2D{117, 110}));
  const auto whole = SaveAndReload(*document);
  EXPECT_EQ(DescribeCuts(whole->GetNestResults().GetResult(0)), DescribeCuts(sheet));
  EXPECT_EQ(whole->GetNestResults().GetResult(0).GetCoedgeRelation().GetAllRelations().size(), 1U);

  right->Erase();
  // The remaining contour of 300 and its label line of 7. The set path is only put aside while a
  // member is erased, as the 557 after restoring shows.
  EXPECT_EQ(CutLength(sheet), 307);
  EXPECT_EQ(CutLength(SaveAndReload(*document)->GetNestResults().GetResult(0)), 307);
  right->Restore();
  EXPECT_EQ(CutLength(sheet), 557);
}

TEST_F(PartGroupNode, FindingTheNearestCurveLeavesThePathToFollowItsMembers) {
  // One loop around the group, cut with the technology of the first member's contour.
  struct TGenerator : INestGroupPathGenerator {
    void GenerateCoedgePathDefault(const TWyxNestedGroup& group, TWyxShapes& path) override {
      const auto loop = MakeRect(group.GetBoundBox());
      loop->SetChannelPort(group.front()->GetShapes()[0].GetChannelPort());
      path.Add(loop);
    }
    std::uint8_t GenerateCoedgePath(const TNestGroupPathGeneratorRec&) override { return 0; }
  };
  const TScopedService<INestGroupPathGenerator> service(std::make_shared<TGenerator>());
  const auto port_cut = [&] { return PathsOf(sheet).Live<TWyxCurve>().front()->GetChannelPort(); };
  ASSERT_NE(port_cut(), 2);
  // The search builds the path as a side effect. A port changed on a member afterwards must still
  // reach the sheet's paths.
  ASSERT_NE(node.GetNearestCurve({150, 97}).Curve, nullptr);
  left->GetShapes()[0].SetChannelPort(2);
  EXPECT_EQ(port_cut(), 2);
}

TEST_F(PartGroupNode, CutsTheMembersThatAreLeftWhileOneIsErasedAsItsFileDoes) {
  // Both members take a turn, as a group that loses its first part could behave differently from
  // one that loses its last.
  for (TWyxNestedPart* erased : {left.get(), right.get()}) {
    SetCommonPath();
    erased->Erase();
    EXPECT_EQ(CutLength(sheet), 300);
    EXPECT_EQ(DescribeCuts(SaveAndReload(*document)->GetNestResults().GetResult(0)), DescribeCuts(sheet));
    sheet.NestToPathEditMode();
    EXPECT_EQ(CutLength(sheet), 300);
    EXPECT_EQ(CutLength(SaveAndReload(*document)->GetNestResults().GetResult(0)), 300);
    sheet.PathEditToNestMode();
    EXPECT_EQ(CutLength(sheet), 300);
    erased->Restore();
    EXPECT_EQ(CutLength(sheet), 550);
  }
}

TEST_F(PartGroupNode, OneMadeOffASheetJoinsItWithItsMembers) {
  const TWyxNestedGroup members({part.Instance(0, {0, 300}), part.Instance(0, {100, 300})});
  const auto made = TGsPartGroupNode::CreateGroup(members);
  const int steps = sheet.GetTopNode().GetSubCount();
  sheet.AddCoedgeParts(members);
  // The two new parts arrive as one step under the top node, because they already share a group
  // node.
  EXPECT_EQ(sheet.GetTopNode().GetSubCount(), steps + 1);
  EXPECT_EQ(members.back()->GetNode(), made.get());
  EXPECT_EQ(part.GetAmountUsed(), 4);
  // Four contours of 300 each: neither group has a path of its own here.
  EXPECT_EQ(CutLength(sheet), 1200);
}

TEST_F(PartGroupNode, AsksTheGeneratorOnceUntilAMemberChanges) {
  struct TGenerator : INestGroupPathGenerator {
    void GenerateCoedgePathDefault(const TWyxNestedGroup& group, TWyxShapes& path) override {
      ++Calls;
      path.Add(MakeRect(group.GetBoundBox()));
    }
    std::uint8_t GenerateCoedgePath(const TNestGroupPathGeneratorRec&) override { return 0; }
    int Calls = 0;
  };
  const auto generator = std::make_shared<TGenerator>();
  const TScopedService<INestGroupPathGenerator> service(generator);
  EXPECT_EQ(CutLength(sheet), 500);
  // Notifying the node alone doesn't make it ask again; a change in a member's contour does, at
  // the next query.
  node.Changed();
  EXPECT_EQ(CutLength(sheet), 500);
  EXPECT_EQ(generator->Calls, 1);
  left->GetShapes()[0].SetChannelPort(2);
  // The point lies 3 below the bottom edge of the loop at y = 100.
  EXPECT_NEAR(node.GetNearestCurve({150, 97}).Distance, 3, 1e-9);
  EXPECT_EQ(generator->Calls, 2);
}

}  // namespace
}  // namespace sheetnest
