#pragma once

#include <cstdint>

#include "containers/ordered_map.h"

namespace sheetnest {

class TWyxNestPart;
class TWyxNestResult;

/// Turns a wanted sheet amount into one that the plate and the parts allow, and moves their used amounts to match.
class TNestResultAmountChecker {
 public:
  explicit TNestResultAmountChecker(TWyxNestResult& sheet);

  /// Keeps the amount between 0 and the plate's. With `check_part_amount` an increase stops at the scarcest part.
  void CheckAmount(int new_amount, bool check_part_amount);
  [[nodiscard]] int GetAmount() const { return FAmount; }
  /// Moves the used amounts. The sheet itself takes `GetAmount` afterwards.
  void SetResultAmount() const;

 private:
  void GetPartsAmount();
  [[nodiscard]] std::int64_t LargestIncrease(bool check_part_amount) const;

  TWyxNestResult* FCurrResult;
  int FAmount;
  TOrderedMap<TWyxNestPart*, std::int64_t> FPartsAmount;
};

}  // namespace sheetnest
