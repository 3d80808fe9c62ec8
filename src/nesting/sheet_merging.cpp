#include "nesting/sheet_merging.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "containers/rtree.h"
#include "nesting/engine_adapters.h"
#include "platform/base/error_log.h"

namespace sheetnest {
namespace {

constexpr double kSameRotation = 0.001;

using TSheets = std::vector<std::shared_ptr<TNestedPlateResult>>;

/// Finds the part results of a sheet by where they lie.
class TPlacementIndex {
 public:
  explicit TPlacementIndex(const TNestedPlateResult& sheet) {
    for (const TNestedPartResultPtr& part : sheet.PartResults) {
      FTree.Insert(part, TRect2D::AtPoint(part->GetTranslation()));
    }
  }

  /// Null when the sheet has no such part in that place.
  [[nodiscard]] TNestedPartResultPtr FindEqual(const TNestedPartResult& part) const {
    for (const auto& other : FTree.Search(TRect2D::AtPoint(part.GetTranslation()), DefTol.EqualPoint)) {
      if (other->GetPart() == part.GetPart() && FloatEquals(other->GetRotation(), part.GetRotation(), kSameRotation) &&
          other->GetTranslation().Equals(part.GetTranslation(), DefTol.EqualPoint)) {
        return other;
      }
    }
    return nullptr;
  }

 private:
  TRTree<TNestedPartResultPtr> FTree;
};

bool IsSameSheet(const TNestedPlateResult& a, const TNestedPlateResult& b) {
  if (a.Space != b.Space || a.PartResults.size() != b.PartResults.size() ||
      a.GroupSet.GroupCount() != b.GroupSet.GroupCount()) {
    return false;
  }
  const TPlacementIndex parts_of_b(b);
  const auto group_in_b = [&](const TNestedPartResultPtr& part) {
    return b.GroupSet.QueryGroup(parts_of_b.FindEqual(*part));
  };
  const auto is_group_of_b = [&](const TNestedPartResults& group) {
    const int other = group_in_b(group.front());
    return other >= 0 && b.GroupSet.GetGroup(other).size() == group.size() &&
           std::ranges::all_of(group, [&](const auto& member) { return group_in_b(member) == other; });
  };
  return std::ranges::all_of(a.PartResults, [&](const auto& part) { return parts_of_b.FindEqual(*part) != nullptr; }) &&
         std::ranges::all_of(a.GroupSet.Groups(), is_group_of_b);
}

/// A number in which equal sheets differ by less than `kFingerprintSlack`, whatever the order of their parts.
double Fingerprint(const TNestedPlateResult& sheet) {
  double sum = 0;
  for (const auto& part : sheet.PartResults) sum += part->GetTranslation().X + kPi * part->GetTranslation().Y;
  return sum / static_cast<double>(std::max<std::size_t>(sheet.PartResults.size(), 1));
}
constexpr double kFingerprintSlack = 10 * DefTol.EqualPoint;

bool HaveEqualCurves(const TWyxShapes& a, const TWyxShapes& b) {
  const std::vector<TWyxCurve*> curves = a.Live<TWyxCurve>();
  const std::vector<TWyxCurve*> others = b.Live<TWyxCurve>();
  return curves.size() == others.size() && std::ranges::equal(curves, others, [](const auto* curve, const auto* other) {
           return curve->GetShape().IsEqualTo(other->GetShape());
         });
}

/// Whether a layout for one plate suits the other: the outline, the holes and the margins are those of the other.
bool AreEqualPlates(const TWyxNestPlate& a, const TWyxNestPlate& b) {
  if (a.GetPlateType() != b.GetPlateType() || !a.HasSameMargins(b) || !HaveEqualCurves(a.GetShapes(), b.GetShapes()))
    return false;
  if (a.GetPlateType() != StandardPlate) return true;
  const TRect2D box = a.GetBoundBox();
  const TRect2D other = b.GetBoundBox();
  // A plate of the same size that lies elsewhere would not hold the parts.
  return box.Width() == other.Width() && box.Height() == other.Height() && box.MinPoint().Equals(other.MinPoint());
}

int NewPartCount(const TNestedPlateResult& sheet) {
  return static_cast<int>(std::ranges::count_if(sheet.PartResults, &TNestedPartResult::IsNew));
}

/// The counts of what is left on the sheets, after some were dropped.
void RecountPlaced(TNestResult& result) {
  TNestResultInfo& info = result.Info;
  info.SheetsUsed = 0;
  info.PartsPlaced = 0;
  for (const auto& sheet : result.Sheets) {
    info.SheetsUsed += sheet->Amount;
    info.PartsPlaced += sheet->Amount * NewPartCount(*sheet);
  }
  info.AvgUtilization = AverageUtilization(result.Sheets);
  info.Text = Describe(info);
  result.Status.AddStatus(TResultStatus::PartsLeft);
}

/// What is left of each plate entry.
class TPlateStock {
 public:
  explicit TPlateStock(TCADNestPlateList entries) : FEntries(std::move(entries)) {
    std::erase_if(FEntries, [](const auto& entry) { return entry.GetNestPlateType() != TCADNestPlate::TType::Plate; });
    for (std::size_t i = 0; i < FEntries.size(); ++i) FEntriesOf[FEntries[i].NestPlate].push_back(i);
  }

  /// The plate of a sheet that draws on the entries, else null.
  [[nodiscard]] TWyxNestPlate* ListedPlateOf(const TNestedPlateResult& sheet) const {
    const auto* space = As<TWyxNestSpaceGon>(sheet.Space);
    if (!sheet.IsNew() || !space || space->IsNestResult()) return nullptr;
    return FEntriesOf.contains(space->PlateObj()) ? space->PlateObj() : nullptr;
  }

  /// Answers how many it got.
  int Take(const TWyxNestPlate& plate, int wanted) {
    int taken = 0;
    for (const std::size_t index : FEntriesOf.at(&plate)) taken += TakeFrom(FEntries[index], wanted - taken);
    return taken;
  }

  /// Appends copies of the sheet on equal plates, and answers how many sheets found none.
  int MoveOverflow(const TNestedPlateResult& sheet, int overflow, TSheets& sheets) {
    const TWyxNestPlate& plate = *ListedPlateOf(sheet);
    for (std::size_t i = FEntriesOf.at(&plate).front() + 1; i < FEntries.size() && overflow > 0; ++i) {
      TWyxNestPlate& other = *FEntries[i].NestPlate;
      if (FEntries[i].Amount < 1 || !AreEqualPlates(plate, other)) continue;
      TNestedPlateResult& copy = *sheets.emplace_back(sheet.Clone());
      copy.Space = std::make_shared<TWyxNestSpaceGon>(other, other.GetPlateParam());
      copy.Amount = TakeFrom(FEntries[i], overflow);
      copy.NewFlag = false;
      copy.NewPlateLength = 0;
      overflow -= copy.Amount;
    }
    return overflow;
  }

 private:
  static int TakeFrom(TCADNestPlate& entry, int wanted) {
    const int taken = std::max(std::min(entry.Amount, wanted), 0);
    entry.Amount -= taken;
    return taken;
  }

  TCADNestPlateList FEntries;
  std::unordered_map<const TWyxNestPlate*, std::vector<std::size_t>> FEntriesOf;
};

}  // namespace

void MergeSameResult(TNestResult& result) {
  TSheets kept;
  std::multimap<double, TNestedPlateResult*> by_fingerprint;
  for (const auto& sheet : result.Sheets) {
    if (sheet->IsNew()) {
      const double fingerprint = Fingerprint(*sheet);
      const auto end = by_fingerprint.upper_bound(fingerprint + kFingerprintSlack);
      const auto same = std::find_if(by_fingerprint.lower_bound(fingerprint - kFingerprintSlack), end,
                                     [&sheet](const auto& entry) { return IsSameSheet(*entry.second, *sheet); });
      if (same != end) {
        same->second->Amount += sheet->Amount;
        continue;
      }
      by_fingerprint.emplace(fingerprint, sheet.get());
    }
    kept.push_back(sheet);
  }
  result.Sheets = std::move(kept);
}

void SplitSameResult(TNestResult& result, const TCADNestPlateList& entries) {
  TPlateStock stock(entries);
  // Every sheet is served from its own plate first, so that no overflow takes what a later sheet was laid out for.
  std::vector<int> overflows;
  for (const auto& sheet : result.Sheets) {
    const int wanted = sheet->Amount;
    if (const TWyxNestPlate* plate = stock.ListedPlateOf(*sheet)) sheet->Amount = stock.Take(*plate, wanted);
    overflows.push_back(wanted - sheet->Amount);
  }
  TSheets sheets;
  bool is_any_dropped = false;
  for (std::size_t i = 0; i < overflows.size(); ++i) {
    const auto& sheet = result.Sheets[i];
    if (overflows[i] == 0 || sheet->Amount > 0) sheets.push_back(sheet);
    const int dropped = overflows[i] > 0 ? stock.MoveOverflow(*sheet, overflows[i], sheets) : 0;
    if (dropped > 0) {
      TCerr::W(fmt::format("[Error] TAutoNestEngine.SplitSameResult: no plate is left for {} sheets of \"{}\"", dropped,
                           stock.ListedPlateOf(*sheet)->GetPortionName()));
      is_any_dropped = true;
    }
  }
  result.Sheets = std::move(sheets);
  if (is_any_dropped) RecountPlaced(result);
}

}  // namespace sheetnest
