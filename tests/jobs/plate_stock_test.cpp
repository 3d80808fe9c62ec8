// Seeded jobs over several kinds of stock, each judged after every run and again after saving and reopening.

#include <map>
#include <regex>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "support/nesting_job.h"
#include "support/random_outlines.h"

namespace sheetnest {
namespace {

using testing::IsEmpty;

constexpr int kRuns = 3;

/// Plates of one kind can stand in for each other, and a plate cut from one keeps its kind's name.
struct TKind {
  int Given = 0;  ///< Of all its plates together.
  bool IsUnlimited = false;
};
using TKinds = std::map<std::string, TKind>;

/// Whether the stock of each kind is what was given, spread over its plates, and no plate gives more than it has.
std::vector<std::string> StockFaults(const TCADNestDocument& document, const TKinds& kinds) {
  std::vector<std::string> faults;
  std::map<std::string, int> in_stock;
  for (const TWyxNestPlate* plate : document.GetNestPlates().Live<TWyxNestPlate>()) {
    const std::string& name = plate->GetPortionName();
    const auto kind = kinds.find(name);
    if (kind == kinds.end()) {
      faults.push_back("a plate of no kind: " + name);
    } else if (plate->GetAmountAvail() < 0) {
      faults.push_back(fmt::format("{}: {} used of {}", name, plate->GetAmountUsed(), plate->GetAmount()));
    } else if (!kind->second.IsUnlimited) {
      in_stock[name] += plate->GetAmount();
    } else if (!plate->GetIsUnlimitedAmount() && plate->GetAmountAvail() != 0) {
      faults.push_back(fmt::format("{}: a cut plate with {} in stock", name, plate->GetAmountAvail()));
    }
  }
  for (const auto& [name, kind] : kinds) {
    if (!kind.IsUnlimited && in_stock[name] != kind.Given) {
      faults.push_back(fmt::format("{}: {} in stock, {} given", name, in_stock[name], kind.Given));
    }
  }
  return faults;
}

/// Name, amount and used amount of each live plate, and the used amount of each live part.
std::vector<std::string> Amounts(const TCADNestDocument& document) {
  std::vector<std::string> amounts;
  const TWyxNestTable* tables[] = {&document.GetNestPlates(), &document.GetNestParts()};
  for (const TWyxNestTable* table : tables) {
    for (const TWyxNestEntity* entity : table->Live<TWyxNestEntity>()) {
      amounts.push_back(fmt::format("{} {} {}", entity->GetPortionName(), entity->GetAmount(), entity->GetAmountUsed()));
    }
  }
  return amounts;
}

int UsedOfParts(const TCADNestDocument& document) {
  int used = 0;
  for (const TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) used += part->GetAmountUsed();
  return used;
}

int AvailableOfParts(const TCADNestDocument& document) {
  int available = 0;
  for (const TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) available += part->GetAmountAvail();
  return available;
}

/// A small job of random plates and parts. Lengths have fractions, so that plates of different kinds never come out
/// equal by chance.
class TStockJob {
 public:
  explicit TStockJob(unsigned seed) : FRandom(seed) {
    const int standard_kinds = Count(1, 3);
    for (int i = 0; i < standard_kinds; ++i) AddStandardKind(i);
    if (Chance(0.5)) AddRemnantKind();
    const int parts = Count(2, 4);
    for (int i = 0; i < parts; ++i) AddRandomPart();
    if (Chance(0.3)) AddRectPart(Document(), 1500, 900);  // Too large for every plate.
  }

  /// Nests with random settings, and judges the document and the status.
  void RunAndJudge(const std::string& trace) {
    SCOPED_TRACE(trace);
    TNestingJob& job = FJob;
    job.Param.NestParam.NewPlateEnabled = Chance(0.6);
    job.Param.NestParam.NewPlateDirection = Count(-1, 1);
    job.Param.NestParam.AllowMirror = Chance(0.5);
    job.Param.HomeRef = std::vector{1, 3, 7, 9}[Count(0, 3)];
    // The host's view of the stock: what is left of each plate, or less.
    TCADNestPlateList entries;
    for (TWyxNestPlate* plate : Document().GetNestPlates().Live<TWyxNestPlate>()) {
      const int left = std::max(plate->GetAmountAvail(), 0);
      entries.push_back({.Amount = Chance(0.5) ? Count(0, std::min(left, 5)) : left, .NestPlate = plate});
    }
    job.Param.NestPlateList = Chance(0.8) ? &entries : nullptr;
    if (!FGroups.empty() && Chance(0.5)) job.UseGroup(*FGroups[0], Count(1, 2));

    const int used_before = UsedOfParts(Document());
    const std::size_t sheets_before = job.Sheets().size();
    const TScopedValue quiet(CADConfig().QuietMode, true);
    const TAutoNestResultStatus status = job.Run();

    EXPECT_THAT(LayoutFaults(Document()), IsEmpty());
    EXPECT_THAT(StockFaults(Document(), FKinds), IsEmpty());
    if (status.IsOK()) {
      EXPECT_EQ(status.Has(TResultStatus::PartsLeft), AvailableOfParts(Document()) > 0);
      std::smatch placed;
      ASSERT_TRUE(std::regex_search(job.ResultInfo, placed, std::regex("Parts placed: (\\d+),"))) << job.ResultInfo;
      EXPECT_EQ(std::stoi(placed[1]), UsedOfParts(Document()) - used_before);
    } else {
      EXPECT_EQ(job.Sheets().size(), sheets_before);
    }
    const auto reopened = SaveAndReload(Document());
    EXPECT_THAT(LayoutFaults(*reopened), IsEmpty());
    EXPECT_THAT(StockFaults(*reopened, FKinds), IsEmpty());
    EXPECT_EQ(Amounts(*reopened), Amounts(Document()));
  }

  /// More of every part, for the next run.
  void WantMore() {
    for (TWyxNestPart* part : Document().GetNestParts().Live<TWyxNestPart>()) {
      part->SetAmount(part->GetAmount() + Count(0, 4));
    }
  }

 private:
  TCADNestDocument& Document() { return *FJob.Document; }
  bool Chance(double p) { return FRandom.Between(0, 1) < p; }
  int Count(int low, int high) { return std::min(low + static_cast<int>(FRandom.Between(0, high - low + 1)), high); }
  double Margin() { return std::vector{0.0, 5.0, 12.5}[Count(0, 2)]; }

  std::string NewKind(int amount, bool unlimited = false) {
    const std::string name = "Kind" + std::to_string(FKinds.size());
    FKinds[name] = {unlimited ? 0 : amount, unlimited};
    return name;
  }

  /// A plate, sometimes followed by one of the same size and other margins, and sometimes by a twin of its kind.
  void AddStandardKind(int index) {
    const double width = 420.25 + 130.5 * index + FRandom.Between(0, 40);
    const double height = 210.75 + 71.5 * index + FRandom.Between(0, 30);
    const double margin = Margin();
    const bool is_unlimited = Chance(0.15);
    const int amount = Count(1, 3);
    TWyxNestPlate& plate = AddRectPlate(Document(), width, height, amount, margin);
    if (Chance(0.3)) plate.SetMargin(margin, margin, margin + 7.5, margin);
    if (is_unlimited) plate.SetIsUnlimitedAmount(true);
    const std::string kind = NewKind(amount, is_unlimited);
    plate.SetPortionName(kind);
    if (Chance(0.4)) {
      // Its sheets use the whole length of the plate.
      const TPlateGapRec& margins = plate.GetPlateParam();
      const double ends = margins.DiffGapDist ? margins.LGapDist + margins.RGapDist : 2 * margins.GapDist;
      AddRectPart(Document(), width - ends, FRandom.Between(30, 60), Count(1, 3));
    }
    if (Chance(0.5)) {
      const int other_amount = Count(1, 2);
      AddRectPlate(Document(), width, height, other_amount, margin + 20).SetPortionName(NewKind(other_amount));
    }
    if (!is_unlimited && Chance(0.4)) {
      TWyxNestPlate& twin = AddRectPlate(Document(), width, height, Count(1, 2));
      twin.SetMargin(plate.GetPlateParam());
      twin.SetPortionName(kind);
      FKinds[kind].Given += twin.GetAmount();
    }
  }

  /// An L-shaped remnant with a hole, sometimes with a twin and one whose hole is larger.
  void AddRemnantKind() {
    const auto make = [&](double hole, int amount, const std::string& kind) {
      TWyxNestPlate& plate =
          AddRemnantPlate(Document(),
                          {MakeLoop({{0, 0}, {600.5, 0}, {600.5, 200.5}, {300.5, 200.5}, {300.5, 400.5}, {0, 400.5}}),
                           MakeCircle({150, 200}, hole)},
                          amount, 4);
      plate.SetPortionName(kind);
    };
    const int amount = Count(1, 2);
    const std::string kind = NewKind(amount);
    make(40, amount, kind);
    if (Chance(0.5)) {
      make(40, 1, kind);
      FKinds[kind].Given += 1;
    }
    if (Chance(0.5)) make(60, 1, NewKind(1));
  }

  void AddRandomPart() {
    const double size = FRandom.Between(40, 160);
    const int amount = Count(2, 12);
    TWyxNestPart* part = nullptr;
    switch (Count(0, 4)) {
      case 0: part = &AddRectPart(Document(), size, size * FRandom.Between(0.3, 1), amount); break;
      case 1: part = &AddLPart(Document(), size, size * 0.8, size * 0.3, amount); break;
      case 2: part = &AddDiscPart(Document(), size / 3, amount); break;
      case 3: part = &AddTrianglePart(Document(), size, size * 0.6, amount); break;
      default: part = &AddSavedPair(size, amount); break;
    }
    part->SetGapDist(std::vector{0.0, 2.0, 4.0}[Count(0, 2)]);
  }

  /// A part of which two lie side by side as a saved group.
  TWyxNestPart& AddSavedPair(double size, int amount) {
    TWyxNestPart& part = AddRectPart(Document(), size, size / 2, amount + 2);
    TWyxNestResult& draft = AddSheet(Document(), 1000, 1000, 1);
    const auto& node = JoinIntoGroup({draft.PlacePart(part, 0, {}), draft.PlacePart(part, 0, {size, 0})});
    TWyxNestPartsGroup& group = Document().GetNestPartsGroup().AddGroup(New<TWyxNestPartsGroup>());
    group.AddNestParts(node.GetGroup(), draft.GetCoedgeRelation(), false);
    TWyxNestPlate* draft_plate = draft.GetPlate();
    draft.Erase();
    draft_plate->Erase();
    FGroups.push_back(Share(group));
    return part;
  }

  TRandomOutlines FRandom;
  TNestingJob FJob;
  TKinds FKinds;
  std::vector<std::shared_ptr<TWyxNestPartsGroup>> FGroups;
};

class PlateStock : public testing::TestWithParam<unsigned> {};

TEST_P(PlateStock, AddsUpAfterEveryRunAndAfterReopening) {
  TStockJob job(GetParam());
  for (int run = 0; run < kRuns; ++run) {
    job.RunAndJudge("run " + std::to_string(run));
    job.WantMore();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlateStock, testing::Range(1U, 33U));

}  // namespace
}  // namespace sheetnest
