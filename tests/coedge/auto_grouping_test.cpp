/*
 * Checks that parts lying edge to edge end up in common groups, first in a mere layout, where
 * TCheckCoEdge extends groups that exist, then on a sheet, where TAutoCoedgeSetter turns layout
 * results into cut groups and relations. The parts are rectangles of 100 by 50, so a step of 100
 * in x makes two of them share a side.
 */
#include "coedge/auto_coedge_setter.h"
#include "coedge/check_coedge.h"
#include "coedge/editing_fixture.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;

class AutoGrouping : public TEditingFixture {
 protected:
  TNestedPartResultPtr At(double x, double y, int index = TNestedPartResult::kNoGroup) {
    return std::make_shared<TNestedPartResult>(adapter, 0, TPoint2D{x, y}, index);
  }

  void Apply(TAutoCoedgeSetter& setter) {
    for (const TWyxNestedGroup& group : setter.GetCoedgeInfo()) sheet.AddCoedgeParts(group);
    setter.SetCoEdgeRelation(recorded);
  }

  std::shared_ptr<INestPart> adapter = std::make_shared<TNestPartGon>(Share(rect), TNsPartParam());
  TCoedgeRelationRecorder recorded;
};

TEST_F(AutoGrouping, PartsJoinAndMergeTheGroupsThatTheyTouch) {
  // Half a unit on each side moves the cut outlines outwards, so parts 101 apart share a side: 100
  // + 0.5 + 0.5.
  rect.SetCompensationStyle(0.5, 0.5, kCompensateByFill, 0);
  const auto a = At(0, 0), b = At(101, 0), c = At(202, 0), d = At(0, 200), e = At(101, 200);
  TNestedPlateResult layout(nullptr, {a, b, c, d, e});
  TCheckCoEdge(layout).NewExecute();
  EXPECT_EQ(layout.GroupSet.GroupCount(), 0);

  layout.GroupSet.AddNewGroup({a});
  layout.GroupSet.AddNewGroup({c});
  // Part b touches both a and c and so joins their groups. Parts d and e touch only each other,
  // and neither has a group to join.
  TCheckCoEdge(layout).NewExecute();
  EXPECT_THAT(layout.GroupSet.Groups(), ElementsAre(ElementsAre(a, b, c)));
}

TEST_F(AutoGrouping, NoEdgeIsLeftBetweenGroupsInWhateverOrderThePartsAreListed) {
  const TNestedPartResults row{At(0, 0), At(100, 0), At(200, 0), At(300, 0), At(400, 0)};
  // Sorted to begin with, so that the loop runs through all 120 orders. Part 4 reaches a group
  // only through part 3, even where it is listed first.
  std::array order{0, 1, 2, 3, 4};
  do {
    TNestedPlateResult layout;
    for (const int index : order) layout.PartResults.push_back(row[index]);
    layout.GroupSet.AddNewGroup({row[0]});
    layout.GroupSet.AddNewGroup({row[2]});
    TCheckCoEdge(layout).NewExecute();
    ASSERT_THAT(layout.GroupSet.Groups(), ElementsAre(SizeIs(row.size()))) << testing::PrintToString(order);
  } while (std::ranges::next_permutation(order).found);
}

TEST_F(AutoGrouping, AGroupFallsIntoThePartsThatReallyShareEdges) {
  // Three parts form a row at the bottom, the one at (30, 250) rests on the one at (0, 200), and
  // one stands alone. The row gives two relations and the pair one.
  TAutoCoedgeSetter setter(sheet, {}, {At(200, 0), At(0, 0), At(500, 300), At(100, 0), At(0, 200), At(30, 250)});
  Apply(setter);

  EXPECT_THAT(CutOrder(), UnorderedElementsAre(SizeIs(1), SizeIs(2), SizeIs(3)));
  EXPECT_THAT(setter.GetResultshapes(), SizeIs(5));
  ASSERT_THAT(setter.GetSingleShapes(), SizeIs(1));
  EXPECT_THAT(setter.GetSingleShapes()[0]->GetBoundBox(), IsBox(TRect2D{500, 300, 600, 350}));
  EXPECT_THAT(NodeOf(setter.GetResultshapes()[0]).GetGroup().front()->GetBoundBox().MinPoint(), IsPoint(Org2D));
  EXPECT_THAT(recorded.GetAllRelations(), SizeIs(3));
  EXPECT_THAT(sheet.GetCoedgeRelation().GetAllRelations(), SizeIs(3));
  ExpectEverythingCutOnce();
}

TEST_F(AutoGrouping, PartsOfAnEarlierRunStayOrAreRenewedWithTheirTechnology) {
  const TNestedPartList old{Place(0, 0), Place(500, 0)};
  // The micro connections mark the old parts, so that a renewed part can be told from a new one.
  for (const auto& part : old) OutlineOf(part).AddMicroConnect(0.5, 2);
  const std::map<int, int> positions{{4, 0}, {5, 1}};

  EXPECT_TRUE(TAutoCoedgeSetter(sheet, positions, {At(0, 0, 4), At(500, 0, 5)}).IsOriNested());
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(old[0]), ElementsAre(old[1])));

  TAutoCoedgeSetter setter(sheet, positions, {At(0, 0, 4), At(500, 0, 5), At(0, 300, 6), At(100, 0)});
  Apply(setter);
  EXPECT_EQ(setter.GetDeleteShapes(), old);
  // The result with index 6 has no entry in the positions and brings no part; those at x = 0, 100
  // and 500 remain.
  EXPECT_THAT(sheet.GetNestedParts(), SizeIs(3));
  EXPECT_THAT(OutlineOf(setter.GetResultshapes().at(0)).GetMiconList(), SizeIs(1));
  EXPECT_THAT(OutlineOf(setter.GetResultshapes().at(1)).GetMiconList(), IsEmpty());
  EXPECT_THAT(OutlineOf(setter.GetSingleShapes().at(0)).GetMiconList(), SizeIs(1));
}

}  // namespace
}  // namespace sheetnest
