/*
 * Switches sheets from nest mode to path edit mode and back, with edits and XML round trips in
 * between, and compares what is cut before and after. The switch puts parts and cutups into the
 * sequence of one node, and the sheet's memento links the copies in it to the originals kept for
 * the way back. Tests typically describe the cuts, switch, edit, reopen a saved copy, return, and
 * compare the live sheet with the reopened one. The node can be fetched only between the two
 * switches, and objects of a reopened job must be looked up afresh, by handle or through its
 * memento.
 */
#include <functional>
#include <regex>
#include <set>

#include <fmt/format.h>

#include "model/groups/parts_group.h"
#include "model/messages.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheet_fixture.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/base/text.h"
#include "platform/host/settings.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;

// Call this only while the sheet is in path edit mode. After the return the lookup yields nullptr,
// which leaves nothing for the reference to bind to.
TGsPartGroupInPathEditNode& NodeOf(const TWyxNestResult& sheet) {
  return Cast<TGsPartGroupInPathEditNode>(TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(sheet.GetTopNode()));
}

TWyxNestResult& SheetOf(const TCADNestDocument& document) { return document.GetNestResults().GetResult(0); }

// Relations are compared by handle, not by pointer, so that they can be matched across a reloaded
// job. Each pair is stored smaller handle first: 9 with 4 and 4 with 9 both become (4, 9).
std::set<std::pair<int, int>> RelationsOf(const TWyxNestResult& sheet) {
  std::set<std::pair<int, int>> handles;
  for (const auto& [a, b] : sheet.GetCoedgeRelation().GetAllRelations()) {
    handles.insert(std::minmax({a->GetHandle(), b->GetHandle()}));
  }
  return handles;
}

/// Cut in this order: a line, a saved group as a whole, a single part, a line, a mirrored part, a group, a line.
class PathEditMode : public TSheetFixture {
 protected:
  // The body can use `holed` because default member initialisers run before it. In path edit mode
  // this sheet gives eight items: 0 a line, 1 the whole group, 2 `single`, 3 `middle_line`, 4 the
  // mirrored part, 5 and 6 the members of the second group, 7 a line. Tests pick items by these
  // indices, so a change of order here changes what they edit.
  PathEditMode() {
    AddLooseLine(sheet, {0, 400}, {90, 400});
    single = sheet.PlacePart(holed, 0.2, {400, 20});
    whole = &JoinIntoGroup({Place(20, 20), Place(120, 20)});
    // The two parts meet at x = 120, so the saved path is that one shared edge and then a single
    // outline around both, from (20, 20) to (220, 70).
    SaveAsWholeGroup(*whole, {New<TWyxLine>(TPoint2D{120, 20}, TPoint2D{120, 70}), MakeRect({20, 20, 220, 70})});
    // `single` was placed before the group was made, so it has to be moved behind it to become
    // item 2.
    sheet.GetTopNode().MoveLast(*single->GetNode());
    single->GetLabelShapes().Add(New<TWyxLine>(TPoint2D{410, 30}, TPoint2D{415, 30}));
    Cast<TWyxCurve>(single->GetShapes()[1]).AddMicroConnect(1.5, 2);
    middle_line = AddLooseLine(sheet, {0, 410}, {90, 410});
    sheet.PlacePart(holed.GetMirrorPart(), 0, {600, 20});
    JoinIntoGroup({Place(20, 200), Place(120, 200)});
    AddLooseLine(sheet, {0, 420}, {90, 420});
    // Amounts used count every sheet: four plain parts on two sheets make 8, and the holed part
    // with its mirrored placement makes 4.
    sheet.SetAmount(2);
  }

  TWyxNestOriginPart& holed = AddHoledPart(*document, 80, 60, {{{20, 20}, 5}}, 10);
  std::shared_ptr<TWyxNestedPart> single;
  std::shared_ptr<TWyxShape> middle_line;
  TGsPartGroupNode* whole = nullptr;
};

TEST_F(PathEditMode, ComesBackWithNothingLostHoweverOftenItIsSavedThere) {
  const auto cuts = DescribeCuts(sheet);
  const auto relations = RelationsOf(sheet);
  auto job = document;
  // Round 0 switches there and back without saving, and round 3 saves three times while in path
  // edit mode. `job` is carried from round to round, so a loss too small to matter once would add
  // up over the six reloads.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    job->NestToPathEditMode();
    const auto path_edit_cuts = DescribeCuts(SheetOf(*job));
    for (int saves = 0; saves < round; ++saves) job = JobFromXml(JobToXml(*job));
    EXPECT_EQ(DescribeCuts(SheetOf(*job)), path_edit_cuts);
    EXPECT_EQ(job->GetNestParts().GetPart(0).GetAmountUsed(), 8);
    EXPECT_EQ(SheetOf(*job).GetPartCount(), 6);
    const TNestResultNestMemento& memento = *SheetOf(*job).GetNestMemento();
    // After a reload the memento has to be rebuilt from the file, so each kept original must still
    // lead to a copy that lies exactly where it does.
    for (const auto& kept : memento.GetOriNestedParts()) {
      EXPECT_THAT(memento.CheckNewPartByOriPart(kept.get())->GetBoundBox(), IsBox(kept->GetBoundBox()));
    }

    job->PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(SheetOf(*job)), cuts);
    EXPECT_EQ(RelationsOf(SheetOf(*job)), relations);
    EXPECT_EQ(job->GetNestParts().GetPart(0).GetAmountUsed(), 8);
    EXPECT_EQ(job->GetNestParts().GetPart(1).GetAmountUsed(), 4);
    EXPECT_EQ(TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(SheetOf(*job).GetTopNode()), nullptr);
  }
}

TEST_F(PathEditMode, CutsCopiesOfEverythingThroughOneNode) {
  whole->CalcPath();
  const auto cuts = DescribeCuts(sheet);
  const double utilization = sheet.GetUtilization();
  sheet.NestToPathEditMode();
  const TGsPartGroupInPathEditNode& node = NodeOf(sheet);
  EXPECT_EQ(&sheet.GetTopNode().GetSubNode(0), &node);
  // The order may differ from nest mode here, because everything is now cut through the one node,
  // so only the set of cuts is compared.
  EXPECT_THAT(DescribeCuts(sheet), testing::UnorderedElementsAreArray(cuts));
  EXPECT_NEAR(sheet.GetUtilization(), utilization, 1e-6);

  const TNestResultNestMemento& memento = *sheet.GetNestMemento();
  // Items 2 and 3 are checked in the memento: the part can be looked up in both directions, the
  // line from original to clone.
  const TWyxShapeList& sequence = node.GetFTotalShapeList();
  ASSERT_EQ(sequence.size(), 8U);
  EXPECT_EQ(memento.CheckNewPartByOriPart(single.get()), sequence[2].get());
  EXPECT_EQ(memento.CheckOriPartByNewPart(sequence[2].get()), single.get());
  EXPECT_EQ(memento.CheckAndGetNewCutup(middle_line.get()), sequence[3].get());
  TWyxNestedPart* member = whole->GetGroup().front().get();
  // A member of a group cut as a whole has no copy of its own, since the group enters the sequence
  // as one item. The lookup then answers with the member itself.
  EXPECT_EQ(memento.CheckNewPartByOriPart(member), member);
  EXPECT_EQ(sheet.CalcRelation(node).Count(), 4);
}

// Item 1 is the saved group. Moving it, hitting it or asking for its labels has to work on both
// members together, and a move made here has to reach `whole` on the return.
TEST_F(PathEditMode, AGroupItemActsForAllItsMembers) {
  sheet.NestToPathEditMode();
  auto& item = Cast<TWyxNestedGroupParts>(NodeOf(sheet).GetFTotalShapeList().at(1));
  item.GetGroup().back()->GetLabelShapes().Add(New<TWyxText>("B", TPoint2D{130, 30}));
  // Four plain parts on three sheets make 12, so the members inside the group item are still
  // counted singly.
  sheet.SetAmountArbitrarily(3);
  EXPECT_EQ(part.GetAmountUsed(), 12);

  item.TranslateBy({0, 30});
  // The group's box from (20, 20) to (220, 70), moved up by 30. The hit point (210, 90) lies above
  // the old top edge at 70, so it is found only if the hit shape moved along.
  const TRect2D moved{20, 50, 220, 100};
  EXPECT_THAT(item.GetBoundBox(), IsBox(moved));
  EXPECT_THAT(item.GetShapes().GetBoundBox(), IsBox(moved));
  EXPECT_THAT(item.GetRealOutlineShape().GetBound(), IsBox(moved));
  EXPECT_TRUE(static_cast<IHitShape&>(item).HitInShape({210, 90}));
  EXPECT_THAT(item.GetLabelShape()->GetStartPoint(), IsPoint(TPoint2D{130, 60}));
  EXPECT_EQ(item.GetLabelShapes().GetCount(), 1);
  // Without paths the item has no shape to offer and reports that with an exception. The return
  // below still gives `whole` a path at the moved position.
  item.GetNestPartsGroup()->GetPaths().Clear();
  EXPECT_THAT([&] { static_cast<void>(item.GetShape()); }, testing::ThrowsMessage<Exception>(SuNestEntity10));

  sheet.PathEditToNestMode();
  EXPECT_THAT(whole->GetConstPath().GetBoundBox(), IsBox(moved));
  EXPECT_EQ(part.GetAmountUsed(), 12);
  // Back in nest mode the group must follow a transformation of the entire sheet, path and box
  // alike.
  sheet.GetShapes().Transform(TMatrix2D().Translate({7, 0}));
  EXPECT_THAT(whole->GetBoundbox(), IsBox(moved.Translated({7, 0})));
}

/// The cuts, and where each is a quarter of the way along, which tells a rectangle's direction.
std::vector<std::string> CutsAndWays(TWyxNestResult& sheet) {
  std::vector<std::string> cuts = DescribeCuts(sheet);
  for (const TLABPolyline& path : sheet.CalcCutPaths()) {
    // Take a 200 by 50 rectangle started at its lower left corner: the outline is 500 long, so a
    // quarter is 125. One way round that is 125 along the bottom, the other way it is 50 up the
    // side and 75 along the top. The point therefore differs although the cut looks the same.
    const TPoint2D quarter = path.EvalPoint(path.ParamOfLength(0, path.CurveLength() / 4));
    cuts.push_back(fmt::format("{:.3f}, {:.3f}", quarter.X, quarter.Y));
  }
  return cuts;
}

TEST(PathEditModeGroup, AnItemTurnedAroundThereIsCutSoWhenReopened) {
  const auto document = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*document);
  TWyxNestPart& bar = AddRectPart(*document, 100, 50, 3);
  TGsPartGroupNode& whole = JoinIntoGroup({sheet.PlacePart(bar, 0, {300, 200}), sheet.PlacePart(bar, 0, {400, 200})});
  SaveAsWholeGroup(whole, {New<TWyxLine>(TPoint2D{400, 200}, TPoint2D{400, 250}), MakeRect({300, 200, 500, 250})});
  sheet.PlacePart(bar, 0, {20, 20});
  document->NestToPathEditMode();
  const auto forwards = CutsAndWays(sheet);
  // This is a copy of the list, so `at(1)` still names the loose bar whatever the edits do to the
  // node's own sequence.
  const TWyxShapeList sequence = NodeOf(sheet).GetFTotalShapeList();
  sequence.at(0)->ReverseDir();
  // Were the reversal not visible in the description, the comparisons below would pass without
  // proving anything, hence the assertion.
  ASSERT_NE(CutsAndWays(sheet), forwards);
  // A path that no longer fits the sequence is made again from what the sheet holds.
  sheet.GetShapes().Remove(*sequence.at(1));
  const auto reopened = JobFromXml(JobToXml(*document));
  EXPECT_EQ(CutsAndWays(SheetOf(*reopened)), CutsAndWays(sheet));
  document->PathEditToNestMode();
  reopened->PathEditToNestMode();
  EXPECT_EQ(CutsAndWays(SheetOf(*reopened)), CutsAndWays(sheet));
}

// Looking at the cuts first makes the group's path exist before the move; otherwise it is first
// asked for afterwards. Both runs must end with the same cuts, live and after reopening.
TEST(PathEditModeGroup, AMovedGroupIsCutTheSameWhetherOrNotItsPathWasLookedAtFirst) {
  const auto cuts_after_a_move = [](bool looked_at) {
    const auto document = New<TCADNestDocument>();
    TWyxNestResult& sheet = AddSheet(*document);
    TWyxNestPart& bar = AddRectPart(*document, 100, 50, 2);
    TGsPartGroupNode& group = JoinIntoGroup({sheet.PlacePart(bar, 0, {20, 20}), sheet.PlacePart(bar, 0, {120, 20})});
    if (looked_at) static_cast<void>(CutsAndWays(sheet));
    // The path and the members are moved separately, so both need the same offset to stay
    // together.
    group.TranslatePaths({40, 200});
    for (const auto& member : group.GetGroup()) member->TranslateBy({40, 200});
    group.GetGroup().back()->ReverseDir();
    const auto live = CutsAndWays(sheet);
    document->NestToPathEditMode();
    const auto reopened = JobFromXml(JobToXml(*document));
    reopened->PathEditToNestMode();
    EXPECT_EQ(CutsAndWays(SheetOf(*reopened)), live) << "looked at: " << looked_at;
    return live;
  };
  EXPECT_EQ(cuts_after_a_move(true), cuts_after_a_move(false));
}

TEST_F(PathEditMode, CutupsThatComeOrGoThereDoSoInNestModeToo) {
  const auto remnant = AddLooseLine(sheet, {0, 490}, {90, 490}, kRemnantLayer);
  sheet.NestToPathEditMode();
  TGsPartGroupInPathEditNode& node = NodeOf(sheet);
  // Lists the start heights of lines in cutting order, so each line is recognised by its Y alone:
  // 400, 410 and 420 come from the fixture and 490 is the remnant line.
  const auto heights = [](TWyxNestResult& source) {
    std::vector<double> found;
    for (const auto& shape : PathsOf(source)) {
      if (shape->GetIsRemnantOrCutup()) found.push_back(shape->GetStartPoint().Y);
    }
    return found;
  };
  EXPECT_THAT(heights(sheet), ElementsAre(400, 410, 420, 490));
  node.RemoveCutup(*sheet.GetNestMemento()->CheckAndGetNewCutup(middle_line.get()));
  // With `true` each line goes to the front in turn, so 440, added last, is cut first.
  node.AddCutups({AddLooseLine(sheet, {0, 430}, {90, 430}), AddLooseLine(sheet, {0, 440}, {90, 440})}, true);
  EXPECT_THAT(heights(sheet), ElementsAre(440, 430, 400, 420, 490));

  const auto reloaded = JobFromXml(JobToXml(*document));
  reloaded->PathEditToNestMode();
  // Nest mode keeps its own order: the remaining originals stay where they were, and the new lines
  // follow in the order they were added, ahead of the remnant line.
  EXPECT_THAT(heights(SheetOf(*reloaded)), ElementsAre(400, 420, 430, 440, 490));

  // Clearing removes the node's lines for nest mode as well. The remnant line is not among the
  // node's cutups and stays.
  node.ClearCutups();
  sheet.PathEditToNestMode();
  EXPECT_THAT(heights(sheet), ElementsAre(490));
}

TEST_F(PathEditMode, ASheetWithoutPartsKeepsItsCutups) {
  for (TWyxNestedPart* placement : sheet.GetNestedParts()) placement->Erase();
  const auto cuts = DescribeCuts(sheet);
  sheet.NestToPathEditMode();
  const auto reloaded = JobFromXml(JobToXml(*document));
  EXPECT_EQ(DescribeCuts(SheetOf(*reloaded)), cuts);
  // Holding a share keeps the node alive past the return, so that its retired state can be
  // examined: erased and without a memento.
  const auto retired = Share(NodeOf(SheetOf(*reloaded)));
  reloaded->PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*reloaded)), cuts);
  retired->CheckErase();
  EXPECT_TRUE(retired->IsErased());
  EXPECT_EQ(retired->GetNestMemento(), nullptr);

  // The group is copied first because the next call empties the node's sequence. The lines taken
  // out that way lose this node but stay on the sheet, so after the return the cuts are complete
  // again.
  const TWyxCutupGroup cutups = NodeOf(sheet).GetCutupGroup();
  NodeOf(sheet).RemoveCutupByPri();
  EXPECT_TRUE(NodeOf(sheet).GetFTotalShapeList().empty());
  for (const auto& cutup : cutups) EXPECT_NE(cutup->GetNode(), &NodeOf(sheet));
  sheet.PathEditToNestMode();
  EXPECT_THAT(DescribeCuts(sheet), testing::UnorderedElementsAreArray(cuts));
}

TEST_F(PathEditMode, ErasingAPartLeavesTheRestOfTheSheetCut) {
  whole->CalcPath();
  single->Erase();
  // The reference is taken in nest mode with the original erased. Erasing only the copy in path
  // edit mode has to leave the same cuts, on the live sheet and in a saved one.
  const auto rest = DescribeCuts(sheet);
  single->Restore();
  sheet.GetTopNode().MoveFirst(*single->GetNode());
  sheet.NestToPathEditMode();
  const auto all = DescribeCuts(sheet);
  TWyxNestedPart& copy = *sheet.GetNestMemento()->CheckNewPartByOriPart(single.get());

  copy.Erase();
  EXPECT_THAT(DescribeCuts(sheet), testing::UnorderedElementsAreArray(rest));
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), DescribeCuts(sheet));
  copy.Restore();
  EXPECT_EQ(DescribeCuts(sheet), all);
}

TEST_F(PathEditMode, NothingLeftFromAnEarlierSwitchCanBeRestoredOverWhatItStoodFor) {
  // Remembers which shapes belonged to the sheet before any switch. Whatever is erased later and
  // not in this list was left behind by a switch.
  const TWyxShapeList before = sheet.GetShapes().Items();
  const auto cuts = DescribeCuts(sheet);
  const int used = part.GetAmountUsed();
  for (int round = 0; round < 2; ++round) {
    sheet.NestToPathEditMode();
    sheet.PathEditToNestMode();
  }
  // What a host finds erased on the sheet and brings back.
  for (const auto& shape : TWyxShapeList(sheet.GetShapes().Items())) {
    // Restoring such leftovers must neither add a cut nor raise the amount used. The loop runs
    // over a copy of the items, so it stays valid if restoring changes the sheet's list.
    if (shape->IsErased() && std::ranges::find(before, shape) == before.end()) shape->Restore();
  }
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), cuts);
  EXPECT_EQ(part.GetAmountUsed(), used);
}

TEST_F(PathEditMode, APartKeptForNestModeIsNotBroughtBackBesideOrInsteadOfItsCopy) {
  sheet.NestToPathEditMode();
  TWyxNestedPart& copy = *sheet.GetNestMemento()->CheckNewPartByOriPart(single.get());
  // The second pass erases the copy and leaves it so. The original must refuse to come back in
  // both states, and the attempt must not change the cuts.
  for (const bool copy_is_erased : {false, true}) {
    if (copy_is_erased) copy.Erase();
    const auto cuts = DescribeCuts(sheet);
    for (const auto& kept : {single, whole->GetGroup().front()}) {
      EXPECT_THAT([&] { kept->Restore(); }, testing::ThrowsMessage<EListError>(kKeptForNestModeMessage));
      EXPECT_EQ(DescribeCuts(sheet), cuts);
    }
  }
  sheet.PathEditToNestMode();
  // The copy is still erased at this point, yet the original is live again after the return.
  EXPECT_TRUE(single->IsLive());
}

TEST_F(PathEditMode, ALineTakenOutThereLeavesNoStandInToBeRestoredOverIt) {
  using TTakeOut = std::function<void(TGsPartGroupInPathEditNode&, TWyxShape&)>;
  // Each case takes the clone of `middle_line` out of the sequence in a different way. They share
  // one expectation: once everything erased has been restored, the line is cut exactly as at the
  // start, not twice.
  const std::pair<const char*, TTakeOut> cases[] = {
      {"removed", [](auto& node, TWyxShape& stand_in) { node.RemoveCutup(stand_in); }},
      {"cleared", [](auto& node, TWyxShape&) { node.ClearCutups(); }},
      {"taken from the ends", [](auto& node, TWyxShape&) { node.RemoveCutupByPri(); }},
      {"removed and restored",
       [](auto& node, TWyxShape& stand_in) {
         node.RemoveCutup(stand_in);
         stand_in.Restore();
       }},
      {"removed and added again",
       [](auto& node, TWyxShape& stand_in) {
         node.RemoveCutup(stand_in);
         node.AddCutups({Share(stand_in)}, false);
       }},
  };
  const auto cuts = DescribeCuts(sheet);
  for (const auto& [name, take_out] : cases) {
    const auto job = JobFromXml(JobToXml(*document));
    TWyxNestResult& edited = SheetOf(*job);
    // The job is a reloaded copy, so the fixture's pointer means nothing in it, but the handle
    // finds the same line.
    const TWyxShape* line = edited.GetShapes().ShapeByHandle(middle_line->GetHandle());
    job->NestToPathEditMode();
    take_out(NodeOf(edited), *edited.GetNestMemento()->CheckAndGetNewCutup(line));
    const auto reopened = JobFromXml(JobToXml(*job));
    job->PathEditToNestMode();
    reopened->PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(edited)) << name;
    // What a host finds erased on the sheet and brings back.
    for (const auto& shape : TWyxShapeList(edited.GetShapes().Items())) {
      if (shape->IsErased()) shape->Restore();
    }
    EXPECT_EQ(DescribeCuts(edited), cuts) << name;
    EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*job)))), cuts) << name;
  }
}

TEST_F(PathEditMode, AKeptLineIsNeverCutBesideTheCloneThatIsCutInItsPlace) {
  using TEdit = std::function<void(TGsPartGroupInPathEditNode&, TWyxShape&, TWyxShape&)>;
  // In each case the first shape is the original kept for nest mode and the second is the clone
  // that is cut for it. An edit may be accepted or refused; either way the line has to be cut
  // once.
  const std::pair<const char*, TEdit> cases[] = {
      {"line restored", [](auto&, TWyxShape& line, TWyxShape&) { line.Restore(); }},
      {"clone restored after the line",
       [](auto&, TWyxShape& line, TWyxShape& clone) {
         clone.Erase();
         line.Restore();
         clone.Restore();
       }},
      {"line added", [](auto& node, TWyxShape& line, TWyxShape&) { node.AddCutups({Share(line)}, false); }},
      {"line added for the erased clone",
       [](auto& node, TWyxShape& line, TWyxShape& clone) {
         clone.Erase();
         node.AddCutups({Share(line)}, false);
       }},
  };
  // The line runs from (0, 410) to (90, 410), so its midpoint (45, 410) identifies it in the
  // descriptions, whether original or clone is cut.
  const auto times_cut = [](TWyxNestResult& on) {
    return std::ranges::count_if(DescribeCuts(on),
                                 [](const std::string& cut) { return cut.find("via (45, 410)") != std::string::npos; });
  };
  for (const auto& [name, edit] : cases) {
    const auto job = JobFromXml(JobToXml(*document));
    TWyxNestResult& edited = SheetOf(*job);
    TWyxShape& line = *edited.GetShapes().ShapeByHandle(middle_line->GetHandle());
    job->NestToPathEditMode();
    // A refusal must carry the expected message, and the steps of the edit after it are skipped.
    // Any other kind of exception escapes and fails the test.
    try {
      edit(NodeOf(edited), line, *edited.GetNestMemento()->CheckAndGetNewCutup(&line));
    } catch (const EListError& error) {
      EXPECT_STREQ(error.what(), kCutInItsPlaceMessage) << name;
    }
    EXPECT_EQ(times_cut(edited), 1) << name;
    const auto reopened = JobFromXml(JobToXml(*job));
    job->PathEditToNestMode();
    reopened->PathEditToNestMode();
    EXPECT_EQ(times_cut(edited), 1) << name << ", after the return";
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(edited)) << name;
  }
}

// With a member gone the saved path of the whole no longer applies, so the remaining member is
// copied singly. Cuts and amounts must agree in both modes.
TEST_F(PathEditMode, AGroupCutAsAWholeWithAMemberErasedIsCopiedMemberByMember) {
  whole->GetGroup().back()->Erase();
  const auto cuts = DescribeCuts(sheet);
  const int used = part.GetAmountUsed();
  sheet.NestToPathEditMode();
  EXPECT_THAT(DescribeCuts(sheet), testing::UnorderedElementsAreArray(cuts));
  EXPECT_EQ(part.GetAmountUsed(), used);
  sheet.PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(sheet), cuts);
  EXPECT_EQ(part.GetAmountUsed(), used);
}

TEST_F(PathEditMode, AGroupWithoutItsFirstMemberKeepsItsPlaceInTheOrderOfAReopenedSheet) {
  TGsPartGroupNode& group = JoinIntoGroup({Place(20, 300), Place(120, 300)});
  group.GetGroup().front()->Erase();
  sheet.NestToPathEditMode();
  const auto reopened = JobFromXml(JobToXml(*document));
  sheet.PathEditToNestMode();
  reopened->PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet));
}

TEST(PathEditModeGroup, KeepsItsNodeInTheFileWhicheverMemberIsErased) {
  for (std::size_t erased = 0; erased < 3; ++erased) {
    // Three bars in a row, cut along the edges that they share.
    const auto document = New<TCADNestDocument>();
    TWyxNestResult& sheet = AddSheet(*document);
    TWyxNestPart& bar = AddRectPart(*document, 100, 50, 3);
    TNestedPartList row;
    // The bars are 100 wide, so neighbours share the edges at x = 120 and x = 220. Erasing the
    // middle one leaves two bars without a common edge, and erasing the first takes away the
    // member that leads the group.
    for (const double x : {20, 120, 220}) row.push_back(sheet.PlacePart(bar, 0, {x, 20}));
    JoinIntoGroup(row);
    row[erased]->Erase();
    document->NestToPathEditMode();
    const auto reopened = JobFromXml(JobToXml(*document));
    document->PathEditToNestMode();
    reopened->PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet)) << "member " << erased << " erased";
  }
}

TEST_F(PathEditMode, AGroupThatCutsAPartBroughtBackThereKeepsTheOthersInTheFile) {
  const auto brought_back = Place(20, 300);
  JoinIntoGroup({brought_back, Place(120, 300)});
  brought_back->Erase();
  sheet.NestToPathEditMode();
  // This part was erased before the switch, so it is not an original kept for the way back, and
  // restoring it is allowed, unlike restoring `single`.
  brought_back->Restore();
  const auto reopened = JobFromXml(JobToXml(*document));
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet));
  sheet.PathEditToNestMode();
  reopened->PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet));
}

TEST_F(PathEditMode, WhatIsTakenOffTheSheetStaysOffWhenItIsReopened) {
  sheet.NestToPathEditMode();
  const TWyxShapeList sequence = NodeOf(sheet).GetFTotalShapeList();
  // Takes off a line, the whole group and a single part, one of each kind of item. The indices
  // refer to the copied list and do not shift as items go.
  for (const int taken : {0, 1, 2}) sheet.GetShapes().Remove(*sequence[taken]);
  const auto cuts = DescribeCuts(sheet);
  const auto reloaded = JobFromXml(JobToXml(*document));
  EXPECT_EQ(DescribeCuts(SheetOf(*reloaded)), cuts);
  reloaded->PathEditToNestMode();
  sheet.PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*reloaded)), DescribeCuts(sheet));
}

TEST_F(PathEditMode, AnEditedPathLastsAsLongAsItFitsTheSequence) {
  using TEdit = std::function<void(TGsPartGroupInPathEditNode&)>;
  // The flag tells whether the edited path outlives the edit. Changes to what is cut or where drop
  // it, while a channel port leaves the geometry alone. Erasing followed by restoring keeps it
  // too, so a mismatch that has passed does no harm.
  const std::tuple<const char*, bool, TEdit> cases[] = {
      {"part erased", false, [](auto& node) { node.GetGroup().back()->Erase(); }},
      {"line erased", false, [](auto& node) { node.GetCutupGroup().back()->Erase(); }},
      {"line moved", false,
       [](auto& node) {
         node.GetCutupGroup().back()->TranslateBy({0, 5});
       }},
      {"lines taken out", false, [](auto& node) { node.RemoveCutupByPri(); }},
      {"line added", false,
       [](auto& node) {
         node.AddCutups({AddLooseLine(*node.GetNestResult(), {}, {9, 0})}, true);
       }},
      {"erasing undone", true,
       [](auto& node) {
         node.GetGroup().back()->Erase();
         node.GetGroup().back()->Restore();
       }},
      {"technology changed", true, [](auto& node) { node.GetCutupGroup().back()->SetChannelPort(2); }},
  };
  TWyxShapes edited;
  edited.Add(MakeCircle({5, 5}, 1));
  sheet.NestToPathEditMode();
  // The path is set when one part is already erased, so an item missing from the start must not
  // count as a change after loading.
  NodeOf(sheet).GetGroup().front()->Erase();
  NodeOf(sheet).SetPath(edited, false);
  for (const auto& [name, lasts, edit] : cases) {
    const auto job = JobFromXml(JobToXml(*document));
    TGsPartGroupInPathEditNode& node = NodeOf(SheetOf(*job));
    edit(node);
    // The edited path is one circle, so a count of 1 means it is still in use.
    EXPECT_EQ(node.GetConstPath().GetCount() == 1, lasts) << name;
  }
}

TEST_F(PathEditMode, ALooseLineThatJoinsTheSequenceAfterReopeningIsCutOnce) {
  auto cuts = DescribeCuts(sheet);
  sheet.NestToPathEditMode();
  // The line is added to the sheet but not to the node, so it is cut last, after the sequence.
  const int handle = AddLooseLine(sheet, {0, 430}, {90, 430})->GetHandle();
  cuts.push_back(DescribeCuts(sheet).back());

  const auto job = JobFromXml(JobToXml(*document));
  // Joining the sequence must not leave a second cut of the same line behind after the return.
  NodeOf(SheetOf(*job)).AddCutups({Share(SheetOf(*job).GetShapes().ShapeByHandle(handle))}, false);
  job->PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(SheetOf(*job)), cuts);
}

TEST_F(PathEditMode, TakesItsPathFromTheGenerator) {
  struct TGenerator : INestGroupPathGenerator {
    void GenerateCoedgePathDefault(const TWyxNestedGroup&, TWyxShapes&) override {}
    std::uint8_t GenerateCoedgePath(const TNestGroupPathGeneratorRec& request) override {
      Request = request;
      request.Path->Add(MakeCircle({5, 5}, 1));
      if (request.NewCoedgeShapes) request.NewCoedgeShapes->Add(MakeCircle({9, 9}, 1));
      return 1;
    }
    TNestGroupPathGeneratorRec Request;
  };
  sheet.SetHomeRefType(7);
  sheet.NestToPathEditMode();
  // Without a registered generator the call reports false instead of making a path.
  EXPECT_FALSE(sheet.GeneratePathByPathEdit(NodeOf(sheet)));
  const auto generator = std::make_shared<TGenerator>();
  {
    const TScopedService<INestGroupPathGenerator> service(generator);
    EXPECT_TRUE(sheet.GeneratePathByPathEdit(NodeOf(sheet)));
  }
  EXPECT_EQ(generator->Request.Shapes, NodeOf(sheet).GetFTotalShapeList());
  EXPECT_THAT(generator->Request.Param.HomePoint, IsPoint(TPoint2D{1000, 500}));

  const auto reloaded = JobFromXml(JobToXml(*document));
  TGsPartGroupInPathEditNode& node = NodeOf(SheetOf(*reloaded));
  // Read back from the file: circles of radius 1 around (5, 5) and (9, 9) give boxes from 4 to 6
  // and from 8 to 10.
  EXPECT_THAT(node.GetConstPath().GetBoundBox(), IsBox(TRect2D{4, 4, 6, 6}));
  EXPECT_THAT(node.GetFitPrecisionShapes().GetBoundBox(), IsBox(TRect2D{8, 8, 10, 10}));
  EXPECT_TRUE(node.GetDoneFitPrecision());
}

TEST_F(PathEditMode, AsksForTheSavedStyleWithTheEdgeFirstAtLeastTwoMarginsOffThePlate) {
  struct TGenerator : INestGroupPathGenerator {
    void GenerateCoedgePathDefault(const TWyxNestedGroup&, TWyxShapes&) override {}
    std::uint8_t GenerateCoedgePath(const TNestGroupPathGeneratorRec& request) override {
      Request = request;
      return 0;
    }
    TNestGroupPathGeneratorRec Request;
  };
  DialogSettings().Clear();
  // Saved dialog settings outlive the test, so they are cleared on every way out, including a
  // failed assertion.
  const TScopeExit forget([] { DialogSettings().Clear(); });
  const TSettingsSection saved = DialogSettings().GetDialogSettings("CoedgePath");
  for (const char* key : {"Single.EdgeFirst", "Single.MainAfter", "Single.ReverseOrder", "Single.DropLeads"}) {
    saved.WriteBool(key, true);
  }
  saved.WriteFloat("Single.OvercutLength", 3);
  plate.SetMargin(5);
  sheet.NestToPathEditMode();
  const auto generator = std::make_shared<TGenerator>();
  const TScopedService<INestGroupPathGenerator> service(generator);
  const auto asked = [&] {
    sheet.GeneratePathByPathEdit(NodeOf(sheet));
    return generator->Request.Param;
  };

  const TCoedgeParam param = asked();
  EXPECT_EQ(generator->Request.PathType, ctSingleMainAfter);
  EXPECT_TRUE(param.EdgeFirst && param.UseHomePoint && param.Sort.SpreadHeat);
  // Of the saved values, reversing, dropping leads and the overcut of 3 are not passed on for this
  // path.
  EXPECT_FALSE(param.ReverseOrder || param.DropLeads || param.Sort.AlongRows);
  EXPECT_EQ(param.OvercutLength, 0);
  EXPECT_EQ(param.EdgeFirstDistance, 20);
  EXPECT_EQ(param.PlateOutline, sheet.GetShape()->front());

  CADConfig().Coedge.SetDouble("EdgeFirstDis", 4);
  // The distance is the larger of the configured value and twice the widest margin: 4 against 2 *
  // 5 gives 10, 4 against 2 * 8 gives 16, and 30 against 16 stays 30.
  EXPECT_EQ(asked().EdgeFirstDistance, 10);
  plate.SetMargin(1, 2, 3, 8);
  EXPECT_EQ(asked().EdgeFirstDistance, 16);
  CADConfig().Coedge.SetDouble("EdgeFirstDis", 30);
  CADConfig().RotateSortDirection = true;
  EXPECT_EQ(asked().EdgeFirstDistance, 30);
  EXPECT_TRUE(asked().Sort.AlongRows);
}

using PathEditOrder = TSheetFixture;

TEST_F(PathEditOrder, AReopenedSheetIsCutInTheOrderItWasSavedWith) {
  AddLooseLine(sheet, {0, 490}, {90, 490}, kRemnantLayer);
  Place(20, 20);
  Place(300, 20);
  sheet.NestToPathEditMode();
  const auto cuts = DescribeCuts(sheet);
  EXPECT_EQ(DescribeCuts(SheetOf(*JobFromXml(JobToXml(*document)))), cuts);
}

TEST(PathEditModeOrder, AReopenedSheetKeepsWhereTheWholeSheetIsCutAmongTheRest) {
  // The remnant line has a node of its own beside the path edit node. Both moves put it ahead, by
  // different routes, and the file has to keep that order for either mode.
  const std::vector<std::pair<std::string, std::function<void(TGsTopNode&, TGsNode&, TGsNode&)>>> moves{
      {"the sheet last", [](TGsTopNode& order, TGsNode& edit, TGsNode&) { order.MoveLast(edit); }},
      {"a line ahead of the sheet", [](TGsTopNode& order, TGsNode&, TGsNode& line) { order.MoveFirst(line); }},
  };
  for (const auto& [name, move] : moves) {
    const auto job = New<TCADNestDocument>();
    TWyxNestResult& sheet = AddSheet(*job);
    TWyxNestPart& bar = AddRectPart(*job, 100, 50, 2);
    const auto line = AddLooseLine(sheet, {0, 490}, {90, 490}, kRemnantLayer);
    sheet.PlacePart(bar, 0, {20, 20});
    sheet.PlacePart(bar, 0, {300, 20});
    job->NestToPathEditMode();
    move(sheet.GetTopNode(), NodeOf(sheet), *line->GetNode());
    const auto reopened = JobFromXml(JobToXml(*job));
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet)) << name;
    job->PathEditToNestMode();
    reopened->PathEditToNestMode();
    EXPECT_EQ(DescribeCuts(SheetOf(*reopened)), DescribeCuts(sheet)) << name << ", back in nest mode";
  }
}

/// A damaged job is refused with an error, or can be worked with.
void LoadAndUse(const std::string& text) {
  try {
    const auto job = JobFromXml(text);
    // Loading alone may not touch a bad reference, so paths, placements, both switches and saving
    // are all exercised. Only Exception counts as a proper refusal.
    for (TWyxNestResult* sheet : job->GetNestResults().Live<TWyxNestResult>()) {
      TWyxShapes paths;
      sheet->ExportPathTo(paths, job->GetBlocks(), false);
      for (TWyxNestedPart* placement : sheet->GetNestedParts()) placement->TranslateBy({1, 1});
      sheet->PathEditToNestMode();
      sheet->NestToPathEditMode();
      static_cast<void>(sheet->CalcCutPaths());
    }
    static_cast<void>(JobToXml(*job));
  } catch (const Exception&) {
  }
}

TEST_F(PathEditMode, NoDamageToTheFileCrashesTheLoader) {
  sheet.NestToPathEditMode();
  const std::string text = JobToXml(*document);
  const std::string item = std::to_string(NodeOf(sheet).GetFTotalShapeList().at(1)->GetHandle());
  // The named delimiter is needed because the pattern itself contains a parenthesis followed by a
  // quote. Group 2 captures just the digits, the only part that is replaced.
  const std::regex reference(
      R"re((<(?:Part|Shape|Cutup|Pair|NestPartsGroup) \w+|PartHandle|PlateHandle|NestedPart1|Amount)="(\d+)")re");
  for (std::sregex_iterator match(text.begin(), text.end(), reference), end; match != end; ++match) {
    // Three kinds of wrong number: the handle of a group item, the handle of a line, and the
    // largest 32-bit signed integer. Each run damages one place in a fresh copy of the text.
    for (const std::string& value : {item, std::to_string(middle_line->GetHandle()), std::string("2147483647")}) {
      LoadAndUse(std::string(text).replace(match->position(2), match->length(2), value));
    }
  }
  std::set<std::string> names;
  const std::regex element(R"(<(\w+))");
  for (std::sregex_iterator match(text.begin(), text.end(), element), end; match != end; ++match) {
    names.insert(match->str(1));
  }
  for (const std::string& name : names) {
    // Opening and closing tags are renamed alike, so the XML stays well formed and only the
    // element goes missing. Longer names that begin with the same letters are renamed too, also in
    // pairs.
    LoadAndUse(ReplaceAll(ReplaceAll(text, "<" + name, "<Lost" + name), "</" + name, "</Lost" + name));
  }
}

}  // namespace
}  // namespace sheetnest
