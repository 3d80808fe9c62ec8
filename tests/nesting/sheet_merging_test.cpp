/*
 * Checks how sheets that are cut alike are merged and how a sheet is split when its plate is short
 * in stock. Both functions change the result in place. A stock entry gives an amount and either an
 * existing sheet or a plate. The members plate and equal have the same measures but are different
 * objects, so Stock, which reports addresses, shows which of them a sheet went to.
 */
#include "nesting/sheet_merging.h"

#include <functional>

#include <gmock/gmock.h>

#include "nesting/engine_layouts.h"
#include "platform/base/error_log.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::Pair;

class SheetMerging : public testing::Test {
 protected:
  /// The plate and the amount of each sheet.
  [[nodiscard]] std::vector<std::pair<const TWyxNestPlate*, int>> Stock() const {
    std::vector<std::pair<const TWyxNestPlate*, int>> stock;
    for (const auto& sheet : result.Sheets)
      stock.emplace_back(Cast<TWyxNestSpaceGon>(sheet->Space).PlateObj(), sheet->Amount);
    return stock;
  }

  void Add(TWyxNestPlate& on, int amount) {
    result.Sheets.push_back(LayoutOn(SpaceOf(on), {PlacedAt(part, {})}, amount));
  }

  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  TWyxNestPlate& plate = AddRectPlate(*document, 3000, 1500);
  TWyxNestPlate& equal = AddRectPlate(*document, 3000, 1500);
  std::shared_ptr<INestPart> part = AdapterOf(AddRectPart(*document, 10, 10));
  TNestResult result;
};

TEST_F(SheetMerging, OnlySheetsThatAreCutAlikeBecomeOne) {
  const auto space = SpaceOf(plate);
  const auto other_part = AdapterOf(AddRectPart(*document, 10, 10));
  using TSheet = TNestedPlateResult;
  // Groups are given the placements themselves, so reordering PartResults later leaves the groups
  // as they are. The indices count in the order at the time of the call.
  const auto regroup = [](TSheet& sheet, const std::vector<std::vector<int>>& groups) {
    sheet.GroupSet.Clear();
    for (const std::vector<int>& group : groups) {
      sheet.GroupSet.AddNewGroup({sheet.PartResults[group[0]], sheet.PartResults[group[1]]});
    }
  };
  const auto make = [&](int amount) {
    TNestedPartResults parts;
    // Placement 6 joins neither group, so the cases below can replace it without disturbing the
    // groups.
    for (int i = 0; i < 7; ++i) parts.push_back(PlacedAt(part, {10.0 * i, 0}));
    const auto sheet = LayoutOn(space, parts, amount);
    regroup(*sheet, {{0, 1}, {2, 3}});
    return sheet;
  };
  const std::tuple<const char*, bool, std::function<void(TSheet&)>> cases[] = {
      {"parts in another order", true, [](TSheet& s) { std::ranges::reverse(s.PartResults); }},
      {"groups in another order", true,
       [&](TSheet& s) {
         regroup(s, {{3, 2}, {0, 1}});
       }},
      {"rounding", true,
       [&](TSheet& s) {
         // A shift of 5e-7 and an angle of 0.0009 still count as alike, while 1e-5 or 0.002 in the
         // next cases does not.
         s.PartResults[6] = PlacedAt(part, {60 + 5e-7, 0}, -1, 0.0009);
       }},
      {"moved", false,
       [&](TSheet& s) {
         s.PartResults[6] = PlacedAt(part, {60 + 1e-5, 0});
       }},
      {"turned", false,
       [&](TSheet& s) {
         s.PartResults[6] = PlacedAt(part, {60, 0}, -1, 0.002);
       }},
      {"another part", false,
       [&](TSheet& s) {
         s.PartResults[6] = PlacedAt(other_part, {60, 0});
       }},
      {"other groups", false,
       [&](TSheet& s) {
         // The parts, their places and the number of groups stay the same; only the partners
         // differ.
         regroup(s, {{0, 3}, {1, 2}});
       }},
      {"one more group", false,
       [&](TSheet& s) {
         regroup(s, {{0, 1}, {2, 3}, {4, 5}});
       }},
      {"another space", false, [&](TSheet& s) { s.Space = SpaceOf(plate); }},
      {"not new", false, [](TSheet& s) { s.NewFlag = false; }},
  };
  for (const auto& [name, is_same, change] : cases) {
    // A different sheet stands between the two, so merging has to look beyond the direct
    // neighbour. When they merge, the first keeps its place with 2 + 3 = 5.
    result.Sheets = {make(2), LayoutOn(space, {PlacedAt(part, {})}), make(3)};
    change(*result.Sheets[2]);
    MergeSameResult(result);
    EXPECT_EQ(result.Sheets.size(), is_same ? 2U : 3U) << name;
    EXPECT_EQ(result.Sheets[0]->Amount, is_same ? 5 : 2) << name;
  }
}

TEST_F(SheetMerging, AnOverflowFollowsItsSheetOnEqualPlatesOnly) {
  TWyxNestPlate& longer = AddRectPlate(*document, 3000.0000001, 1500);
  TWyxNestPlate& elsewhere = AddRectPlate(*document, 3000, 1500);
  elsewhere.GetShapes()[0].TranslateBy({64, 0});
  Add(plate, 5);
  Add(longer, 1);
  // Of the 5 sheets 3 stay on plate and 2 go to equal, directly behind it. The other two plates
  // have stock to spare but are passed over, one for being 1e-7 longer and one for lying 64
  // further along.
  SplitSameResult(result,
                  {{3, nullptr, &plate}, {9, nullptr, &longer}, {9, nullptr, &elsewhere}, {4, nullptr, &equal}});
  EXPECT_THAT(Stock(), ElementsAre(Pair(&plate, 3), Pair(&equal, 2), Pair(&longer, 1)));
  EXPECT_EQ(result.Sheets[1]->PartResults, result.Sheets[0]->PartResults);
}

TEST_F(SheetMerging, AnOverflowGoesOnlyToAPlateThatLeavesThePartsTheSameRoom) {
  const std::pair<const char*, std::function<void(TWyxNestPlate&)>> unlike[] = {
      {"a wider margin", [](TWyxNestPlate& other) { other.SetMargin(30); }},
      {"a wider margin at the top", [](TWyxNestPlate& other) { other.SetMargin(0.01, 0.01, 0.01, 30); }},
      {"a hole", [](TWyxNestPlate& other) { other.GetShapes().Add(MakeCircle({1500, 750}, 100)); }},
  };
  for (const auto& [name, change] : unlike) {
    TWyxNestPlate& other = AddRectPlate(*document, 3000, 1500);
    change(other);
    result.Sheets.clear();
    Add(plate, 3);
    // Two of the three sheets find no stock on plate, but just one goes to equal. The other is
    // dropped rather than put on the unlike plate.
    SplitSameResult(result, {{1, nullptr, &plate}, {1, nullptr, &other}, {1, nullptr, &equal}});
    EXPECT_THAT(Stock(), ElementsAre(Pair(&plate, 1), Pair(&equal, 1))) << name;
  }
}

TEST_F(SheetMerging, RemnantsAreEqualWhenTheirCurvesAre) {
  const auto remnant = [&](double radius) {
    return &AddRemnantPlate(*document, {MakeLoop({{0, 0}, {300, 0}, {0, 300}}), MakeCircle({60, 60}, radius)});
  };
  TWyxNestPlate* plates[] = {remnant(20), remnant(21), remnant(20)};
  Add(*plates[0], 2);
  SplitSameResult(result, {{1, nullptr, plates[0]}, {1, nullptr, plates[1]}, {1, nullptr, plates[2]}});
  EXPECT_THAT(Stock(), ElementsAre(Pair(plates[0], 1), Pair(plates[2], 1)));
}

TEST_F(SheetMerging, NoEntryIsUsedBeyondItsStockAndWhatIsDroppedIsLogged) {
  Add(plate, 3);
  Add(plate, 4);
  Add(equal, 1);
  TWyxNestResult& existing = *document->GetNestResults().NewPlate(plate);
  // A sheet on an existing result draws on the entry for that result, so its 8 do not touch the
  // stock of plate.
  result.Sheets.push_back(LayoutOn(SpaceOf(existing), {}, 8));
  std::string log;
  const auto former = TCerr::SetSink([&log](std::string_view line) { log += line; });
  // The first sheet uses up plate. The second, of 4, could turn to equal, but 1 of the 3 there is
  // needed by the third sheet. It gets 2, and the remaining 2 are dropped and logged.
  SplitSameResult(result, {{8, &existing}, {3, nullptr, &plate}, {3, nullptr, &equal}});
  // The sink refers to the local log, so it has to be replaced before the test returns.
  TCerr::SetSink(former);
  EXPECT_THAT(Stock(), ElementsAre(Pair(&plate, 3), Pair(&equal, 2), Pair(&equal, 1), Pair(&plate, 8)));
  EXPECT_THAT(log, testing::HasSubstr("for 2 sheets"));
}

}  // namespace
}  // namespace sheetnest
