/*
 * Checks how parts that touch on a sheet are joined into one node whose path cuts their common
 * edges once. A test places parts, joins those it treats as moved, and reads the cut order, the
 * curves and the total length. Placing alone joins nothing: a generator takes the edges found,
 * generates the node, and can undo or redo that step. The parts from Place() measure 100 by 50, so
 * lengths are counted as 300 a part less what coincides.
 */
#include "coedge/editing_fixture.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;

constexpr TWyxLeadParam kLead{kLineLead, 5, kPi / 2};

class Joining : public TEditingFixture {
 protected:
  static std::vector<TWyxCurve*> PathOf(const TPlaced& part) { return NodeOf(part).GetConstPath().Live<TWyxCurve>(); }
};

TEST_F(Joining, TheMovedPartLeavesTheSharedStretchWhereverItsContourBegins) {
  // Seen from the placed part, the contact covers all of its right side, 30 of its left, 70 of its
  // top and just 1 of its bottom, so the shared stretch falls on a different piece of the moved
  // contour each time.
  for (const TPoint2D offset : {TPoint2D{100, 0}, {-100, 20}, {30, 50}, {-99, -50}}) {
    const auto placed = Place(300, 200);
    const auto moved = Place(300 + offset.X, 200 + offset.Y);
    Join({moved});
    EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(placed, moved)));
    ExpectEverythingCutOnce();
    const auto path = PathOf(moved);
    ASSERT_THAT(path, SizeIs(2));
    EXPECT_TRUE(path[0]->GetIsClosed() && !path[0]->GetFastPierce());
    // The rest of the moved part is one open curve that starts on a contour already cut, so it may
    // pierce fast; the closed one starts in whole sheet.
    EXPECT_TRUE(!path[1]->GetIsClosed() && path[1]->GetFastPierce());
    placed->Erase();
    moved->Erase();
  }
}

TEST_F(Joining, GroupsMergeAndBringTheirPathsOnce) {
  TWyxNestPart& holed = AddPart(*document, {MakeRect({10, 10, 20, 20}), MakeRect({0, 0, 100, 50})}, 10);
  const auto pair_at = [&](double x, double y) {
    TNestedPartList pair{sheet.PlacePart(holed, 0, {x, y}), sheet.PlacePart(holed, 0, {x + 100, y})};
    Join({pair[1]});
    return pair;
  };
  const auto low = pair_at(0, 0);
  const auto high = pair_at(0, 100);
  const auto between = pair_at(500, 50);
  // The pair lands at x = 50 and y = 50 to 100, between the low and the high pair and touching
  // both, so one join has to merge three groups.
  for (const auto& part : between) part->TranslateBy({-450, 0});

  // The host names only one of the group that it has moved.
  TCoedgeNodeGenerator generator = Join({between[0]});
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(low[0], low[1], high[0], high[1], between[1], between[0])));
  ExpectEverythingCutOnce();

  generator.Undo();
  EXPECT_THAT(CutOrder(), ElementsAre(low, high, between));
  generator.Redo();
  // The second redo finds nothing left to do and must not bring the paths in twice.
  generator.Redo();
  ExpectEverythingCutOnce();
}

TEST_F(Joining, MovedPartsLeaveToEachOtherWhatTheyShare) {
  Place(0, 0);
  Join({Place(0, 50), Place(100, 25)});
  EXPECT_THAT(CutOrder(), ElementsAre(SizeIs(3)));
  ExpectEverythingCutOnce();
}

TEST_F(Joining, PlacedPartsThatTouchEachOtherCutTheirEdgeOnceWhenJoined) {
  // Two single parts side by side, and then a group beside a single part; a part dropped on the seam joins them.
  const auto left = Place(0, 0);
  const auto right = Place(100, 0);
  const auto dropped = Place(50, 50);
  Join({dropped});
  EXPECT_THAT(CutOrder(), ElementsAre(UnorderedElementsAre(left, right, dropped)));
  ExpectEverythingCutOnce();
  // Three outlines give 900; the seam and the two contacts of the dropped part take off 50 each.
  EXPECT_NEAR(CutLength(), 750, 1e-6);
  for (const auto& part : {left, right, dropped}) part->Erase();

  Place(0, 200);
  Join({Place(100, 200)});
  Place(200, 200);
  Join({Place(150, 250)});
  EXPECT_THAT(CutOrder(), ElementsAre(SizeIs(4)));
  ExpectEverythingCutOnce();
  EXPECT_NEAR(CutLength(), 1000, 1e-6);
}

TEST_F(Joining, SharedArcsAreCutOnceAndStayArcs) {
  TWyxNestPart& link = AddLinkPart(*document);
  const TPoint2D step = TPoint2D::FromPolar(100, 0.3);
  sheet.PlacePart(link, 0.3, {200, 100});
  for (const TPoint2D offset : {step, -step}) Join({sheet.PlacePart(link, 0.3, TPoint2D{200, 100} + offset)});
  ExpectCutsFollowContours();
  // Three links have six ends, but the two joints leave only four to cut.
  EXPECT_NEAR(CutLength(), 600 + 4 * (10 + 20 * kPi), 1e-4);
}

TEST_F(Joining, APartInAHoleIsCutFirstAndAWhollySharedCircleOnce) {
  const auto frame =
      sheet.PlacePart(AddPart(*document, {MakeRect({20, 20, 180, 80}), MakeRect({0, 0, 200, 100})}), 0, {});
  const auto inner = Place(20, 20);
  Join({inner});
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(inner, frame)));
  ExpectEverythingCutOnce();
  EXPECT_NEAR(PathOf(inner).front()->GetCurveLength(), 150, 1e-6);
  EXPECT_FALSE(PathOf(inner).front()->GetFastPierce());

  sheet.PlacePart(AddHoledPart(*document, 100, 100, {{{50, 50}, 20}}), 0, {500, 0});
  // Read before the disc is placed: the disc fills the hole exactly, so joining it must add no
  // length.
  const double before = CutLength();
  const auto disc = sheet.PlacePart(AddDiscPart(*document, 20), 0, {530, 30});
  Join({disc});
  EXPECT_THAT(NodeOf(disc).GetGroup(), SizeIs(2));
  EXPECT_NEAR(CutLength(), before, 1e-6);
}

TEST_F(Joining, APartThatItsNeighboursFreeHasItsHoleCutFirst) {
  TWyxNestPart& holed = AddPart(*document, {MakeRect({10, 10, 20, 20}), MakeRect({0, 0, 100, 50})}, 9);
  holed.SetCompensationStyle(0.5, 0.5, kCompensateByFill, 0);
  const auto drop = [&](TPoint2D cell) {
    // The pitch leaves a gap of 1, twice the offset of 0.5, so the compensated cuts of neighbours
    // fall on one line.
    const auto part = sheet.PlacePart(holed, 0, {10 + 101 * cell.X, 10 + 51 * cell.Y});
    Join({part});
    return part;
  };
  for (const TPoint2D cell : {TPoint2D{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}) drop(cell);
  const auto middle = drop({1, 1});
  // The path has to begin inside the middle part: once its neighbours' outlines are cut it is
  // free, and too late for its hole.
  EXPECT_TRUE(middle->GetBoundBox().Contains(PathOf(middle).front()->GetBoundBox()));
  ExpectEverythingCutOnce();
}

TEST_F(Joining, AKerfThatSplitsAHoleLosesNeitherHalf) {
  // A slot only 0.4 high, from y = 24.8 to 25.2, links the two chambers. Offsets of 0.5 from both
  // sides close it, and one hole becomes two loops.
  const auto dumbbell = MakeLoop({{10, 10},
                                  {40, 10},
                                  {40, 24.8},
                                  {60, 24.8},
                                  {60, 15},
                                  {80, 15},
                                  {80, 35},
                                  {60, 35},
                                  {60, 25.2},
                                  {40, 25.2},
                                  {40, 40},
                                  {10, 40}});
  TWyxNestPart& part = AddPart(*document, {dumbbell, MakeRect({0, 0, 100, 50})}, 2);
  part.SetCompensationStyle(0.5, 0.5, kCompensateByFill, 0);
  sheet.PlacePart(part, 0, {10, 10});
  const auto moved = sheet.PlacePart(part, 0, {111, 10});
  Join({moved});
  // Each part gives two loops for its hole and one curve for its outline.
  EXPECT_THAT(PathOf(moved), SizeIs(6));
  ExpectEverythingCutOnce();
}

TEST_F(Joining, NoLeadRunsIntoANeighbourAndJointsStay) {
  const auto touched = Place(0, 0);
  const auto untouched = Place(200, 0);
  const auto moved = Place(100, 0);
  for (const auto& part : {touched, untouched, moved}) {
    // Parameter 1.5 is the middle of the right side, which the moved part covers on touched but
    // not on untouched. The joints sit on the lower side (0.5) and on the right side (1.2).
    OutlineOf(part).SetLeadParam(1.5, kLead, kLead);
    for (const double param : {0.5, 1.2}) OutlineOf(part).AddMicroConnect(param, 2, {.LeadIn = kLead});
  }
  CADConfig().Coedge.NoFastPierce = true;
  Join({moved});

  const auto path = PathOf(moved);
  ASSERT_THAT(path, SizeIs(4));
  EXPECT_FALSE(path[0]->GetLeadIn().IsActive() || path[0]->GetLeadOut().IsActive());
  EXPECT_EQ(path[0]->GetMiconList().at(0).LeadIn, kLead);
  EXPECT_FALSE(path[0]->GetMiconList().at(1).LeadIn.IsActive());
  EXPECT_EQ(path[1]->GetLeadIn(), kLead);
  EXPECT_EQ(path[1]->GetLeadOut(), kLead);
  EXPECT_FALSE(path[2]->GetLeadIn().IsActive() || path[2]->GetFastPierce());
  EXPECT_THAT(path[2]->EvalPoint(path[2]->GetMiconList().at(0).StartParam), IsPoint(TPoint2D{150, 0}));
  // Leads are dropped from the node's path only; the part's own outline keeps them.
  EXPECT_EQ(OutlineOf(touched).GetLeadIn(), kLead);
}

TEST_F(Joining, ACallersMistakeChangesNothingAndADeletedPartStaysOut) {
  const auto placed = Place(0, 0);
  const auto moved = Place(100, 0);
  const auto ghost = moved->GetInstantShape();
  const TCoedgeResult edge = FindCoedges({placed}, ghost).at(0);
  TCoedgeNodeGenerator generator;
  generator.Add(edge);
  EXPECT_THAT(*generator.GetRelation(*ghost), ElementsAre(placed));
  // The ghost has no placement, so the call is refused, and the edges collected so far are dropped
  // with it.
  EXPECT_THROW(generator.GenerateNode({}, sheet.GetTopNode()), EListError);
  EXPECT_EQ(generator.GetRelation(*ghost), nullptr);
  EXPECT_THAT(CutOrder(), SizeIs(2));

  TShapeNestedPartDict placements;
  placements.Add(ghost.get(), moved);
  generator.Add(edge);
  generator.GenerateNode(placements, sheet.GetTopNode());
  generator.Add(edge);
  // Having generated once, the generator refuses another call until it is cleared, and the joined
  // node stays as it was.
  EXPECT_THROW(generator.GenerateNode(placements, sheet.GetTopNode()), EListError);
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(placed, moved)));

  moved->Erase();
  // Undo brings back separate nodes, but not the one of a part erased in the meantime.
  generator.Undo();
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(placed)));
  EXPECT_TRUE(moved->GetNode()->IsErased());
}

TEST_F(Joining, AFirstMemberThatComesBackSharesItsEdgeAgainAndSoItDoesInAFile) {
  const auto back = Place(0, 0);
  const auto kept = Place(100, 0);
  JoinIntoGroup({back, kept});
  back->Erase();
  EXPECT_NEAR(CutLength(), 300, 1e-6);
  back->Restore();
  const auto reopened = JobFromXml(JobToXml(*document));
  ExpectEverythingCutOnce();
  EXPECT_NEAR(CutLength(), 2 * 300 - 50, 1e-6);
  EXPECT_EQ(DescribeCuts(reopened->GetNestResults().GetResult(0)), DescribeCuts(sheet));
}

TEST_F(Joining, ClearedItTakesTheNextEditAndUndoesOnlyThat) {
  const auto placed = Place(0, 0);
  const auto moved = Place(100, 0);
  const auto third = Place(200, 0);
  TCoedgeNodeGenerator generator;
  const auto join = [&](const TWyxShapeList& others, const TPlaced& part) {
    const auto ghost = part->GetInstantShape();
    for (const TCoedgeResult& edge : FindCoedges(others, ghost)) generator.Add(edge);
    TShapeNestedPartDict placements;
    placements.Add(ghost.get(), part);
    generator.GenerateNode(placements, sheet.GetTopNode());
  };
  // Only placed is offered as a neighbour, so third stays apart although it touches moved at x =
  // 200.
  join({placed}, moved);
  const auto first = CutOrder();
  ASSERT_THAT(first, ElementsAre(ElementsAre(third), UnorderedElementsAre(placed, moved)));

  generator.Clear();
  join({moved}, third);
  EXPECT_THAT(CutOrder(), ElementsAre(UnorderedElementsAre(placed, moved, third)));
  ExpectEverythingCutOnce();
  generator.Undo();
  EXPECT_EQ(CutOrder(), first);
}

}  // namespace
}  // namespace sheetnest
