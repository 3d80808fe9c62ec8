#pragma once

#include "nesting/run_params.h"
#include "platform/engine/engine_result.h"

namespace sheetnest {

/// Folds new sheets that are laid out alike on the same space into the first of them, which takes their amounts.
void MergeSameResult(TNestResult& result);

/// Holds the new sheets to the amounts of the plate entries. What is too much goes to copies of the sheet, right after
/// it, on equal plates further down the list: plates with the same outline, holes and margins. What none of those can
/// take is dropped and logged; the result then has `TResultStatus::PartsLeft`, and its counts are those of the sheets
/// that are left. A sheet whose plate has no entry stays as it is.
void SplitSameResult(TNestResult& result, const TCADNestPlateList& entries);

}  // namespace sheetnest
