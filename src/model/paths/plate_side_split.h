#pragma once

#include "platform/kernel/shapes.h"

namespace sheetnest {

class TWyxNestResult;

struct TPlateSidePathProcess {
  /// Lets `result` hold the paths again, cut apart where they run along a side of the sheet's plate. The stretches
  /// along a side follow the rest of their contour, on the port that is not cut; together the pieces are the whole
  /// contour, once. Compensated curves pass unchanged, and without a usable plate nothing is split.
  static void Execute(const TWyxShapes& paths, const TWyxNestResult* sheet, TWyxShapes& result);
};

/// What a split depends on besides the paths. A kept result is good while this stays the same.
struct TPlateSideState {
  int SheetState = 0;
  bool MarksCutOff = true;

  [[nodiscard]] static TPlateSideState Of(const TWyxNestResult* sheet);
  bool operator==(const TPlateSideState&) const = default;
};

/// Whether the host has asked for every split to be made anew.
[[nodiscard]] bool IsCommonPlateChange();

}  // namespace sheetnest
