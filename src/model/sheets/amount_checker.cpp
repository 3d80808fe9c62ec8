/*
 * Limits a wanted sheet amount and then moves the used amounts of plate and parts by the
 * difference. `CheckAmount` counts the parts of one sheet and stores the permitted amount;
 * `SetResultAmount` relies on both, so it must come second. The sheet has to keep its old amount
 * until then, since the difference is measured against it.
 */
#include "model/sheets/amount_checker.h"

#include <algorithm>
#include <limits>

#include "model/parts/group_part.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

constexpr std::int64_t kLargestCount = std::numeric_limits<int>::max();

TWyxNestPart& StockOf(TWyxNestPart& part) { return part.GetOrigin() ? *part.GetOrigin() : part; }

/// The wanted amount of any other part is that of its sheet.
bool HasOwnAmount(const TWyxNestPart& part) { return part.GetPartType() == 0 || part.GetPartType() == kMultiLayerPart; }

/// Counts the part and, for a group part, its members, which may also lie on the sheet singly or in other groups.
void AddDemand(TWyxNestPart& part, std::int64_t count, TOrderedMap<TWyxNestPart*, std::int64_t>& demand) {
  // A group part counted 2 times that holds 3 of a member adds 6 to that member, on top of what
  // the member has from elsewhere.
  demand[&StockOf(part)] += count;
  const auto* group = As<TWyxNestGroupPart>(part);
  if (!group) return;
  for (const auto& [member, each] : group->GetPartsInfoDic()) {
    AddDemand(*member, std::min(count * each, kLargestCount), demand);
  }
}

// A positive count is placed and a negative one returned by its size, cut to what an int can hold.
void Use(TWyxNestEntity& entity, std::int64_t count) {
  const int size = static_cast<int>(std::min(std::abs(count), kLargestCount));
  if (count > 0) {
    entity.PlaceOne(size);
  } else {
    entity.ReturnOne(size);
  }
}

}  // namespace

TNestResultAmountChecker::TNestResultAmountChecker(TWyxNestResult& sheet)
    : FCurrResult(&sheet), FAmount(sheet.GetAmount()) {}

void TNestResultAmountChecker::GetPartsAmount() {
  FPartsAmount.Clear();
  for (const TWyxNestedPart* placement : FCurrResult->GetNestedParts()) {
    for (TWyxNestPart* part : placement->GetCountedParts()) ++FPartsAmount[&StockOf(*part)];
  }
}

// With 10 of one part available at 3 a sheet and 4 of another at 2 a sheet, the quotients are 3
// and 2, so 2 more sheets fit.
std::int64_t TNestResultAmountChecker::LargestIncrease(bool check_part_amount) const {
  TOrderedMap<TWyxNestPart*, std::int64_t> demand;
  for (const auto& [part, count] : FPartsAmount) AddDemand(*part, count, demand);
  std::int64_t largest = kLargestCount;
  for (const auto& [part, count] : demand) {
    // Without the check it still ends where a used amount could no longer be counted.
    const std::int64_t available =
        check_part_amount && HasOwnAmount(*part) ? part->GetAmountAvail() : kLargestCount - part->GetAmountUsed();
    largest = std::min(largest, available / count);
  }
  // An overdrawn part gives a negative quotient. Raised to 0, it blocks an increase without
  // forcing the sheet's amount down.
  return std::max<std::int64_t>(largest, 0);
}

void TNestResultAmountChecker::CheckAmount(int new_amount, bool check_part_amount) {
  std::int64_t amount = new_amount;
  if (const TWyxNestPlate* plate = FCurrResult->GetPlate()) amount = std::min<std::int64_t>(amount, plate->GetAmount());
  GetPartsAmount();
  // With 5 sheets now, 10 wanted, a plate amount of 8 and room for 2 more, the result is min(8, 5
  // + 2) = 7. A wanted 3 stays 3, because the room is never negative.
  amount = std::min(amount, FCurrResult->GetAmount() + LargestIncrease(check_part_amount));
  FAmount = static_cast<int>(std::max<std::int64_t>(amount, 0));
}

void TNestResultAmountChecker::SetResultAmount() const {
  // An erased sheet has already given its amounts back, so nothing may be moved for it.
  if (FCurrResult->IsErased()) return;
  const std::int64_t delta = std::int64_t{FAmount} - FCurrResult->GetAmount();
  if (TWyxNestPlate* plate = FCurrResult->GetPlate()) Use(*plate, delta);
  for (const auto& [part, count] : FPartsAmount) {
    if (!HasOwnAmount(*part)) part->SetAmount(FAmount);
    // A part that lies 3 times on a sheet going from 2 to 5 has 9 more placed.
    Use(*part, count * delta);
  }
}

}  // namespace sheetnest
