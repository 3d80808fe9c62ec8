/*
 * Checks what becomes of nodes and cuts when parts leave a group, are copied or are replaced, and
 * that such edits can be undone and redone. The helpers build joined rows, delete a part and
 * regroup what is left, and set up a replacement generator. Tests with fixed layouts pin down
 * single rules. The random suite then chains drops, removals, moves and replacements, records the
 * state after each edit, and walks the whole chain back and forth against those records.
 */
#include <functional>

#include "coedge/editing_fixture.h"
#include "coedge/replace_generator.h"
#include "model/groups/relation_copy.h"
#include "platform/engine/random.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class Regrouping : public TEditingFixture {
 protected:
  // Joins each part as soon as it is placed, so part i shares its left side with part i - 1 and
  // the row ends up in one node. The list runs from left to right.
  TNestedPartList Row(int count, double y, double x = 0) {
    TNestedPartList row;
    for (int i = 0; i < count; ++i) Join({row.emplace_back(Place(x + 100.0 * i, y))});
    return row;
  }

  // The order counts: the part is handed over while it is still in its group, and the node is
  // changed once the part is gone. The returned generator covers the regrouping alone, so callers
  // restore or erase the part themselves.
  TCoedgeInfluenceGenerator Delete(const TPlaced& part) {
    TCoedgeInfluenceGenerator influence;
    influence.Add(*part);
    part->Erase();
    influence.ModifyNode(sheet);
    return influence;
  }

  TReplaceNestPartGenerator Replacer() {
    TReplaceNestPartGenerator generator(sheet, nullptr);
    // With the path style preset, AddGroup() has no need to ask the host's ICoedgePathSettings
    // service.
    generator.SetCoedgeNoCmdParam({.PathStyle = ctSingle});
    return generator;
  }
};

TEST_F(Regrouping, WhatIsLeftOfAGroupTakesItsPlaceInTheOrder) {
  const auto first = Place(0, 400);
  const auto row = Row(5, 0);
  const auto last = Place(0, 300);
  const auto before = DescribeCuts(sheet);
  // A stale record must not draw in a part that has a node of its own.
  sheet.GetCoedgeRelation().AddRelation(row[4].get(), last.get());

  // Without its second part the row falls into row[0] and the three parts on the right. Both
  // pieces must stand between first and last, where the row stood.
  TCoedgeInfluenceGenerator influence = Delete(row[1]);
  const auto after = CutOrder();
  EXPECT_THAT(after, ElementsAre(ElementsAre(first), ElementsAre(row[0]), ElementsAre(row[2], row[3], row[4]),
                                 ElementsAre(last)));
  ExpectEverythingCutOnce();

  influence.Undo();
  row[1]->Restore();
  EXPECT_EQ(DescribeCuts(sheet), before);
  row[1]->Erase();
  influence.Redo();
  EXPECT_EQ(CutOrder(), after);
}

TEST_F(Regrouping, RedoBringsBackTheNodesTakenAfterLaterEdits) {
  const auto row = Row(4, 0);
  TCoedgeInfluenceGenerator influence = Delete(row[1]);
  const auto fresh = Place(-100, 0);
  Join({fresh});
  // Takes the nodes as they stand now for the state that redo returns to. It includes the node
  // that row[0] shares with fresh, which did not exist when row[1] was deleted.
  influence.UpdateNodeDict();
  const auto edited = CutOrder();
  ASSERT_THAT(edited, ElementsAre(ElementsAre(row[2], row[3]), SizeIs(2)));

  influence.Undo();
  influence.Redo();
  EXPECT_EQ(CutOrder(), edited);
  ExpectEverythingCutOnce();
}

TEST_F(Regrouping, APartThatLeavesAndStaysOnTheSheetIsStillCut) {
  const auto row = Row(3, 0);
  TCoedgeInfluenceGenerator influence;
  influence.Add(*row[2]);
  // Nothing is erased here. Taking the part out of the relations is what tells ModifyNode() to
  // give it a node of its own, and only then does it move away.
  sheet.GetCoedgeRelation().RemovePart(*row[2]);
  influence.ModifyNode(sheet);
  row[2]->TranslateBy({300, 0});
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(row[0], row[1]), ElementsAre(row[2])));
  ExpectEverythingCutOnce();
}

TEST_F(Regrouping, CopiesGivenTheRelationsOfAnArrangementStayCutWithTheirNeighbours) {
  const auto pair = Row(2, 300);
  for (const bool own_recorder : {false, true}) {
    SCOPED_TRACE(own_recorder ? "relations recorded apart" : "relations recorded on the sheet");
    const auto row = Row(4, own_recorder ? 100 : 0);
    TCoedgeRelationRecorder apart;
    // The two middle parts of the row receive the pair's relation while they are already joined to
    // row[0] and row[3]. Those outer contacts must survive, whichever recorder takes the new
    // relation.
    TCopyCoedgeRelation::MaintainOriCoedgeRelation(TWyxNestedGroup(pair), TWyxNestedGroup({row[1], row[2]}),
                                                   sheet.GetCoedgeRelation(),
                                                   own_recorder ? apart : sheet.GetCoedgeRelation(), sheet, false);
    ExpectEverythingCutOnce();
  }
  // Two rows of four with three seams each, and the pair with one: 2 * 1050 + 550 = 2650.
  EXPECT_NEAR(CutLength(), 2 * (4 * 300 - 3 * 50) + 2 * 300 - 50, 1e-6);
}

TEST_F(Regrouping, FreshCopiesAreCutAsTheirOriginalsAre) {
  const struct {
    const char* Name;
    std::function<TWyxNestedGroup(double y)> Originals;
    double CopyGap;
    double Length;
  } cases[] = {{"a joined pair whose relation was taken out",
                [this](double y) {
                  const auto pair = Row(2, y);
                  // The pair keeps its common node although the record is gone, so the copies have
                  // to be joined as well: two pairs of 550.
                  sheet.GetCoedgeRelation().RemoveRelation(*pair[0], *pair[1]);
                  return TWyxNestedGroup(pair);
                },
                0, 2 * (2 * 300 - 50)},
               {"a relation recorded between two pairs cut apart",
                [this](double y) {
                  const auto left = Row(2, y);
                  const auto right = Row(2, y, 300);
                  // The reverse case: a record links parts 100 apart that lie in different nodes.
                  // The copies keep that distance and are cut apart, each with its full 300.
                  sheet.GetCoedgeRelation().AddRelation(left[1].get(), right[0].get());
                  return TWyxNestedGroup({left[1], right[0]});
                },
                100, 2 * (2 * 300 - 50) + 2 * 300}};
  double length = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const double y = 100.0 * static_cast<double>(i);
    const TWyxNestedGroup originals = cases[i].Originals(y);
    const TWyxNestedGroup copies({Place(600, y), Place(700 + cases[i].CopyGap, y)});
    TCopyCoedgeRelation::MaintainOriCoedgeRelation(originals, copies, sheet.GetCoedgeRelation(),
                                                   sheet.GetCoedgeRelation(), sheet, false);
    ExpectEverythingCutOnce();
    // Earlier cases stay on the sheet, so the expected length is a running total.
    EXPECT_NEAR(CutLength(), length += cases[i].Length, 1e-6);
  }
}

TEST_F(Regrouping, AReplacementTakesThePlaceOfWhatItReplaces) {
  const auto first = Place(0, 400);
  const auto row = Row(4, 0);
  const auto last = Place(0, 300);
  const TCoedgeInfluenceGenerator influence = Delete(row[1]);
  const auto fresh = Place(100, 0);
  TPartOriNodeDict replaced;
  // Names the part whose place fresh takes. Together with the influence of the deletion it lets
  // the new group stand between first and last, with fresh second in the row as row[1] was.
  replaced.Add(fresh.get(), row[1]);

  auto generator = Replacer();
  generator.SetPartOriNode(&replaced);
  generator.SetCoedgeInfluenceGenerator(&influence);
  generator.AddGroup(TWyxNestedGroup({fresh}));
  EXPECT_THAT(CutOrder(),
              ElementsAre(ElementsAre(first), ElementsAre(row[0], fresh, row[2], row[3]), ElementsAre(last)));
  // Four parts in a row have three contacts, so no record of the deleted part may be left.
  EXPECT_THAT(sheet.GetCoedgeRelation().GetAllRelations(), SizeIs(3));
  EXPECT_FALSE(generator.GetErrorPath());
  ExpectEverythingCutOnce();
}

TEST_F(Regrouping, TwoChangesOfOnePartAreUndoneToOneNode) {
  const auto row = Row(2, 0);
  const auto third = Place(200, 0);
  const auto before = CutOrder();
  auto generator = Replacer();
  generator.AddGroup(TWyxNestedGroup({third}));
  // The third part is already in the row's node by now. Undo has to go back past that node to the
  // one it had before the first call.
  generator.AddGroup(TWyxNestedGroup({row[0], third}));
  generator.Undo();
  EXPECT_EQ(CutOrder(), before);
  generator.Redo();
  EXPECT_THAT(CutOrder(), ElementsAre(ElementsAre(row[0], row[1], third)));
  ExpectEverythingCutOnce();
}

TEST_F(Regrouping, CollisionsAreMarkedAndOverlappingPartsGetNoGroup) {
  // With a margin of 10, a lower side at 9.997 still passes, while one at 9.9 is over it.
  sheet.GetPlate()->SetMargin(10);
  const struct {
    const char* Name;
    TPoint2D Changed;
    double Gap;
    bool AllowOutside;
    std::size_t Steps;
    bool Invalid;
  } cases[] = {{"clear", {200, 20}, 4, false, 2, false},
               {"too near a third part", {200, 20}, 6, false, 2, true},
               {"on the margin", {200, 9.997}, 0, false, 2, false},
               {"over the margin", {200, 9.9}, 0, false, 2, true},
               {"allowed over the margin", {200, 9.9}, 0, true, 2, false},
               {"overlapping", {150, 20}, 0, false, 3, false},
               {"alone", {600, 300}, 0, false, 3, false}};
  // The neighbour ends at x = 200 and the other part starts at 305. A part put at 200 shares the
  // neighbour's side and leaves 5 on its right, so a gap of 4 passes and one of 6 does not. The
  // contact with the neighbour is no collision.
  const auto neighbour = Place(100, 20);
  Place(305, 20);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    CADConfig().ManualNest.AllowOutsidePlate = test.AllowOutside;
    const auto changed = Place(test.Changed.X, test.Changed.Y);
    auto generator = Replacer();
    generator.SetGap(test.Gap);
    generator.AddGroup(TWyxNestedGroup({changed}));
    EXPECT_THAT(CutOrder(), SizeIs(test.Steps));
    // The mark goes to both members of the new group, the neighbour included, and not to the third
    // part.
    EXPECT_THAT(generator.GetErrorGroup(), SizeIs(test.Invalid ? 2 : 0));
    EXPECT_EQ(neighbour->GetPosInvalid(), test.Invalid);
    // The check must leave the nest engine as it was: no offset remains from the gap, and the
    // neighbour still counts as placed.
    EXPECT_EQ(sheet.GetNestEngine()->GetPartOffset(), 0);
    EXPECT_TRUE(sheet.GetNestEngine()->IsPlaced(neighbour->GetPartInfo().GetId()));
    generator.Undo();
    EXPECT_FALSE(neighbour->GetPosInvalid());
    changed->Erase();
  }
}

TEST_F(Regrouping, AStrokeThatRunsOnPastItsOutlineIntoAnotherPartOfTheClusterLeavesItUngrouped) {
  // A slit runs 3 mm out of the right side of the first part, into the one dropped 1 mm beside it, which is joined to
  // the others only through the part above it.
  TWyxNestOriginPart& slit =
      AddPart(*document, {MakeRect({0, 0, 100, 50}), New<TWyxLine>(TPoint2D{100, 25}, TPoint2D{103, 25})});
  for (const TPlaced& part : {sheet.PlacePart(slit, 0, {0, 0}), Place(0, 50), Place(100, 50)}) Join({part});
  ASSERT_EQ(CutOrder().size(), 1U);
  const auto dropped = Place(101, 0);
  // The new part touches the one above it from x = 101 to 200, which would be enough to join it,
  // but the slit reaches 2 mm into it at y = 25.
  Replacer().AddGroup(TWyxNestedGroup({dropped}));
  EXPECT_EQ(CutOrder().size(), 2U);
  EXPECT_FALSE(dropped->GetNode()->GetIsCommon());
}

TEST_F(Regrouping, TheHostIsAskedOnceAndAnUnknownTypeLeavesTheGroupItsPath) {
  struct THost : ICoedgePathSettings {
    void AskPathSettings(TCADView* /*view*/, const std::string& /*mode*/, TCoedgeNoCmdParam& settings) override {
      ++Questions;
      // The answer is written into the settings passed in; 99 stands for a style the generator
      // does not know.
      settings.PathStyle = static_cast<TCoedgePathType>(99);
    }
    int Questions = 0;
  };
  const auto host = std::make_shared<THost>();
  const TScopedService<ICoedgePathSettings> service(host);
  Row(2, 0);
  const TWyxNestedGroup changed({Place(200, 0)});
  const auto before = DescribeCuts(sheet);
  TReplaceNestPartGenerator generator(sheet, nullptr);
  EXPECT_THROW(generator.AddGroup(changed), EGraphics);
  EXPECT_THROW(generator.AddGroup(changed), EGraphics);
  // The answer is kept even though the call failed, so the second attempt throws without asking
  // again.
  EXPECT_EQ(host->Questions, 1);
  EXPECT_EQ(DescribeCuts(sheet), before);
}

/// Edits a sheet at random, the way a host with an undo stack does.
class RandomRegrouping : public Regrouping, public testing::WithParamInterface<int> {
 protected:
  // The closures hold shared pointers to the part and its generator, so both outlive the function
  // that made the edit and the copies of the edit work on the same generator.
  struct TEdit {
    std::function<void()> Undo;
    std::function<void()> Redo;
  };
  using TState = std::pair<std::vector<TNestedPartList>, std::vector<std::string>>;

  // The first half compares the parts themselves by address, the second the cuts by description,
  // so a state matches only if the same parts return with the same cuts.
  TState State() { return {CutOrder(), DescribeCuts(sheet)}; }

  /// A move that takes the part to a free place near the corner.
  std::optional<TPoint2D> FreeMove(const TWyxNestedPart& part) {
    // Targets lie on a grid of 25 by 50, from (0, 0) to (325, 200), so that edges coincide often.
    const TPoint2D move = TPoint2D{25.0 * random.Below(14), 50.0 * random.Below(5)} - part.GetBoundBox().MinPoint();
    // Shrinking the box by 1 lets parts touch without being in each other's way. A part already on
    // the sheet is tested against its own present box too, so short moves onto itself are refused.
    const TRect2D box = part.GetBoundBox().Translated(move).InflatedRect(-1);
    const auto is_in_the_way = [&](const TWyxNestedPart* other) { return other->GetBoundBox().IntersectWith(box); };
    return std::ranges::any_of(sheet.GetNestedParts(), is_in_the_way) ? std::nullopt : std::optional(move);
  }

  std::optional<TEdit> Drop() {
    const auto part = random.Pick(parts)->Instance(random.Below(4) * kPi / 2, {});
    const auto move = FreeMove(*part);
    if (!move) return std::nullopt;
    part->TranslateBy(*move);
    const auto join = std::make_shared<TCoedgeNodeGenerator>(Join({sheet.PlacePart(part)}));
    return TEdit{[=] {
                   join->Undo();
                   part->Erase();
                 },
                 [=] {
                   part->Restore();
                   join->Redo();
                 }};
  }

  TEdit Remove(const TPlaced& part) {
    const auto influence = std::make_shared<TCoedgeInfluenceGenerator>(Delete(part));
    return {[=] {
              part->Restore();
              influence->Undo();
            },
            [=] {
              influence->Redo();
              part->Erase();
            }};
  }

  std::optional<TEdit> Move(const TPlaced& part) {
    const auto move = FreeMove(*part);
    if (!move) return std::nullopt;
    const auto influence = std::make_shared<TCoedgeInfluenceGenerator>();
    influence->Add(*part);
    sheet.GetCoedgeRelation().RemovePart(*part);
    influence->ModifyNode(sheet);
    part->TranslateBy(*move);
    const auto join = std::make_shared<TCoedgeNodeGenerator>(Join({part}));
    return TEdit{[=] {
                   // Undo runs the steps backwards: the join goes first, while the part is still
                   // at its new place, and the old group returns once the part is back.
                   join->Undo();
                   part->TranslateBy(-*move);
                   influence->Undo();
                 },
                 [=] {
                   influence->Redo();
                   part->TranslateBy(*move);
                   join->Redo();
                 }};
  }

  /// Those that take up the same box where the part lies.
  std::vector<TWyxNestPart*> KindsOfTheSizeOf(const TWyxNestedPart& part) const {
    // A placed part comes from one of these kinds, so its own kind is in the result and Replace()
    // has something to pick from.
    std::vector<TWyxNestPart*> kinds;
    for (TWyxNestPart* kind : parts) {
      const auto placed = kind->Instance(part.GetRotation(), part.GetPartInfo().GetTrans());
      if (placed->GetBoundBox().Equals(part.GetBoundBox())) kinds.push_back(kind);
    }
    return kinds;
  }

  TEdit Replace(const TPlaced& part) {
    const TEdit removal = Remove(part);
    const auto fresh =
        sheet.PlacePart(*random.Pick(KindsOfTheSizeOf(*part)), part->GetRotation(), part->GetPartInfo().GetTrans());
    const auto generator = std::make_shared<TReplaceNestPartGenerator>(Replacer());
    generator->AddGroup(TWyxNestedGroup({fresh}));
    EXPECT_THAT(generator->GetErrorGroup(), IsEmpty());
    return {[=] {
              generator->Undo();
              fresh->Erase();
              removal.Undo();
            },
            [=] {
              removal.Redo();
              fresh->Restore();
              generator->Redo();
            }};
  }

  std::optional<TEdit> RandomEdit() {
    const std::vector<TWyxNestedPart*> placed = sheet.GetNestedParts();
    // An empty sheet gives -1 and so a drop. Otherwise six draws in ten drop a part, one removes,
    // one replaces and two move.
    const int kind = placed.empty() ? -1 : random.Below(10);
    if (kind < 6) return Drop();
    const TPlaced part = Share(random.Pick(placed));
    if (kind == 6) return Remove(part);
    return kind == 7 ? Replace(part) : Move(part);
  }

  void ExpectEachPartCutOnce() {
    std::vector<TWyxNestedPart*> exported;
    for (const TNestedPartList& step : CutOrder()) {
      for (const auto& part : step) exported.push_back(part.get());
    }
    // Comparing the flattened order with the sheet's parts finds one that has no node as well as
    // one that is in two.
    EXPECT_THAT(exported, testing::UnorderedElementsAreArray(sheet.GetNestedParts()));
    ExpectEverythingCutOnce();
  }

  TRandom random{static_cast<std::uint64_t>(GetParam())};
  std::vector<TWyxNestPart*> parts{&rect,
                                   &AddPart(*document, {MakeRect({10, 10, 30, 20}), MakeRect({0, 0, 100, 50})}, 1000),
                                   &AddLPart(*document, 100, 75, 25, 1000), &AddRectPart(*document, 50, 50, 1000)};
};

TEST_P(RandomRegrouping, EveryStateIsSoundAndComesBackByUndoAndRedo) {
  std::vector<TEdit> edits;
  std::vector<TState> states{State()};
  while (edits.size() < 40) {
    // An edit that finds no free place counts for nothing, and another is drawn.
    const auto edit = RandomEdit();
    if (!edit) continue;
    edits.push_back(*edit);
    states.push_back(State());
    ExpectEachPartCutOnce();
    ASSERT_FALSE(HasFailure()) << "edit " << edits.size();
  }
  for (std::size_t i = edits.size(); i-- > 0;) {
    edits[i].Undo();
    // There is one state more than there are edits: states[i] precedes edit i and states[i + 1]
    // follows it.
    ASSERT_EQ(State(), states[i]) << "undo " << i;
  }
  for (std::size_t i = 0; i < edits.size(); ++i) {
    edits[i].Redo();
    ASSERT_EQ(State(), states[i + 1]) << "redo " << i;
  }
  // Only the descriptions are compared, as the reloaded document has parts of its own.
  EXPECT_EQ(DescribeCuts(SaveAndReload(*document)->GetNestResults().GetResult(0)), states.back().second);
}

// The end of the range is excluded, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRegrouping, testing::Range(1, 9));

}  // namespace
}  // namespace sheetnest
