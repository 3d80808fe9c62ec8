/*
 * Drives a nesting job through long runs of seeded random edits and checks what must hold after
 * each of them. One editor object owns the document and makes one weighted edit per step, undoing,
 * regrouping, mode switches and a save and reload included. The first test compares the job with a
 * fresh recount after every step, and the second compares the contours that are live on each sheet
 * with those that its exported path cuts. A last test does without random edits and takes one very
 * long row through grouping, a mode switch, reloading and a reset.
 */
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "model/fresh_recount.h"
#include "model/groups/parts_group.h"
#include "model/parts/group_part.h"
#include "model/sheet_fixture.h"
#include "model/sheets/nested_group_parts.h"

namespace sheetnest {
namespace {

/// Edits a job at random, as a user with undo might.
class TRandomEditor {
 public:
  /// With `own_paths` a group that is cut as a whole is cut along its box, else along its members.
  TRandomEditor(unsigned seed, bool own_paths) : FRandom(seed), FOwnPaths(own_paths) {
    TWyxNestOriginPart& bar = AddRectPart(*FDocument, 40, 20, 30);
    bar.SetBasePoint({3, 4});
    TWyxNestOriginPart& angle = AddLPart(*FDocument, 50, 40, 10, 30);
    AddHoledPart(*FDocument, 30, 30, {{{10, 10}, 4}}, 30);
    // A fixed arrangement, which uses up its members when it is placed and is erased on saving when nothing holds it.
    const auto pair = New<TWyxNestGroupPart>();
    pair->GetShapes().Add(MakeRect({0, 0, 90, 40}));
    pair->AddOnePart(bar, 2);
    pair->AddOnePart(angle, 1);
    FDocument->GetNestParts().Add(pair);
    AddSheet(*FDocument, 1000, 500, 6);
    AddSheet(*FDocument, 800, 800, 4);
  }

  // Ask again after each step: the reload edit replaces the document, so a reference taken earlier
  // would dangle.
  [[nodiscard]] TCADNestDocument& Document() const { return *FDocument; }

  void Step() {
    auto* sheet = Pick<TWyxNestResult>(FDocument->GetNestResults().Items());
    auto* plate = Pick<TWyxNestPlate>(FDocument->GetNestPlates().Items());
    if (!sheet) return static_cast<void>(FDocument->GetNestResults().NewPlate(*plate));
    auto* placement = Pick<TWyxNestedPart>(sheet->GetShapes().Items());
    // What a memento keeps is out of the user's reach.
    if (placement && placement->GetPartEditMode() == pemNest) placement = nullptr;
    // The edits hold references to the locals above, which is sound because one of them at most
    // runs, before this call returns. An edit that needs a placement does nothing when the picked
    // shape is something else.
    const std::vector<std::pair<int, std::function<void()>>> edits{
        {30, [&] { PlaceOn(*sheet); }},
        {10, [&] { placement ? placement->Erase() : void(); }},
        {8, [&] { placement ? placement->Restore() : void(); }},
        {8,
         [&] {
           placement ? placement->RotateBy(Number(7), {Number(500), Number(500)}) : void();
         }},
        {2, [&] { placement ? sheet->GetShapes().Remove(*placement) : void(); }},
        {5, [&] { sheet->SetAmount(static_cast<int>(Number(8)) - 1); }},
        {5, [&] { sheet->SetAmountArbitrarily(static_cast<int>(Number(8))); }},
        {2, [&] { sheet->SetPlate(plate); }},
        {3, [&] { sheet->Erase(); }},
        {6, [&] { sheet->Restore(); }},
        {2, [&] { FDocument->GetNestResults().NewPlate(*plate, FDocument->GetEditMode()); }},
        {1, [&] { FDocument->GetNestResults().EraseAndDelOne(*sheet); }},
        {3,
         [&] {
           AddLooseLine(*sheet, {0, Number(500)}, {90, Number(500)});
         }},
        {6, [&] { GroupOn(*sheet); }},
        {6,
         [&] {
           FDocument->GetEditMode() == emNest ? FDocument->NestToPathEditMode() : FDocument->PathEditToNestMode();
         }},
        {3, [&] { FDocument = JobFromXml(JobToXml(*FDocument)); }},
    };
    // The weights add up to 100, so every draw from 0 to 99 lands on one edit. A draw of 45 goes
    // to 15, then 5, then -3, and so restores the placement.
    auto share = static_cast<int>(Number(100));
    for (const auto& [percent, edit] : edits) {
      if ((share -= percent) < 0) return edit();
    }
  }

 private:
  double Number(unsigned bound) { return static_cast<double>(FRandom() % bound); }

  template <class T, class Items>
  T* Pick(const Items& items) {
    // An empty list is caught before the draw, since a remainder by zero is undefined.
    return items.empty() ? nullptr : As<T>(items[FRandom() % items.size()]);
  }

  std::shared_ptr<TWyxNestedPart> PlaceOn(TWyxNestResult& sheet) {
    auto* part = Pick<TWyxNestPart>(FDocument->GetNestParts().Live<TWyxNestPart>());
    TWyxNestPart* twin = part->DoMirror();
    // About one time in three the mirrored twin is placed, if the part has one. Nothing here looks
    // for free room, so placements may overlap.
    return sheet.PlacePart(Number(3) == 0 && twin ? *twin : *part, Number(7), {Number(700), Number(400)});
  }

  void GroupOn(TWyxNestResult& sheet) {
    TGsPartGroupNode& node = JoinIntoGroup({PlaceOn(sheet), PlaceOn(sheet), PlaceOn(sheet)});
    if (Number(2) == 0) SaveAsWholeGroup(node, {MakeRect(node.GetBoundbox())});
    // A box path would not match the members' contours, by which the cut-once test counts, so that
    // test has the path recalculated.
    if (!FOwnPaths) node.CalcPath();
  }

  std::mt19937 FRandom;
  bool FOwnPaths;
  std::shared_ptr<TCADNestDocument> FDocument = New<TCADNestDocument>();
};

TEST(RandomEditing, KeepsEveryAmountEqualToAFreshRecount) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Odd seeds run with the mode at 1 and even ones at 0, six seeds each.
    const TScopedValue by_box(CADConfig().UtilizationMode, static_cast<int>(seed % 2));
    TRandomEditor editor(seed, true);
    for (int step = 0; step < 400; ++step) {
      editor.Step();
      ExpectFreshRecountAgrees(editor.Document());
      // The checks above only record failures; stopping here names the first step that broke and
      // keeps later ones from burying it.
      ASSERT_FALSE(HasFailure()) << "seed " << seed << ", step " << step;
    }
  }
}

/// How often each contour is cut, by the corner of its box to a micron.
using TCutCounts = std::map<std::pair<long, long>, int>;

// Inserts are opened down to their leaves, so a contour counts alike whether it lies in a block or
// by itself.
void Count(const TWyxShape& shape, TCutCounts& counts) {
  if (const auto* insert = As<TWyxInsert>(shape)) {
    for (const TWyxShape* leaf : insert->GetLeaves()) Count(*leaf, counts);
  } else {
    // A corner at 12.3456, 40 gives the key 12346, 40000, so tiny rounding differences between the
    // live shape and its path do not matter.
    ++counts[{std::lround(1000 * shape.GetBoundBox().XMin), std::lround(1000 * shape.GetBoundBox().YMax)}];
  }
}

void ExpectWhatIsLiveIsCutOnce(TWyxNestResult& sheet) {
  TCutCounts live;
  for (const TWyxShape* shape : sheet.GetShapes().Live()) {
    // A group that has lost a member waits for new nodes, as does a copy brought back from an earlier path edit.
    const auto* placement = As<TWyxNestedPart>(shape);
    const bool is_copy = placement && placement->GetPartEditMode() == pemPathEdit;
    if (!is_copy && As<TGsPartGroupNode>(shape->GetNode()) && shape->GetNode()->IsErased()) continue;
    Count(*shape, live);
  }
  TWyxShapes paths;
  const auto blocks = New<TWyxCADBlockTable>();
  sheet.ExportPathTo(paths, *blocks, false);
  TCutCounts cut;
  for (const TWyxShape* shape : paths.Live()) Count(*shape, cut);
  // Comparing the whole maps catches a contour that is left out, one cut twice and one cut though
  // not live.
  EXPECT_EQ(cut, live);
}

TEST(RandomEditing, CutsEveryLiveContourOnce) {
  const TScopedService<INestGroupPathGenerator> no_generator(nullptr);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TRandomEditor editor(seed, false);
    for (int step = 0; step < 300; ++step) {
      editor.Step();
      for (auto* sheet : editor.Document().GetNestResults().Live<TWyxNestResult>()) ExpectWhatIsLiveIsCutOnce(*sheet);
      ASSERT_FALSE(HasFailure()) << "seed " << seed << ", step " << step;
    }
  }
}

using LargeSheet = TSheetFixture;

TEST_F(LargeSheet, ARowOfThousandsIsWalkedSwitchedAndReloaded) {
  constexpr int kCount = 4000;
  TNestedPartList row;
  for (int i = 0; i < kCount; ++i) row.push_back(Place(110.0 * i, 0));
  JoinIntoGroup(row);
  // The group asked for by its first member must reach the far end of the row, 3999 neighbours on.
  EXPECT_EQ(std::ssize(sheet.GetCoedgeRelation().GetCoedgeGroup(*row.front())), kCount);
  document->NestToPathEditMode();
  const auto loaded = JobFromXml(JobToXml(*document));
  // Only the reloaded job returns to nest mode; the original stays in path-edit mode and is reset
  // in it below.
  loaded->PathEditToNestMode();
  EXPECT_EQ(loaded->GetNestParts().GetPart(0).GetAmountUsed(), kCount);
  EXPECT_EQ(PathsOf(loaded->GetNestResults().GetResult(0)).GetCount(), kCount);

  sheet.Reset();
  EXPECT_EQ(part.GetAmountUsed(), 0);
  EXPECT_EQ(sheet.GetTopNode().GetSubCount(), 0);
}

}  // namespace
}  // namespace sheetnest
