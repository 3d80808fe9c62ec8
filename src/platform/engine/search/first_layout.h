#pragma once

#include <functional>

#include "platform/engine/search/no_fit_store.h"

namespace sheetnest {

/// Lays what is left of a layout on further sheets, one sheet after another and the largest pieces first, or with
/// `by_priority` the most urgent. It is the same every time, unless it is stopped, which leaves the rest unplaced.
[[nodiscard]] TLayout CompleteLayout(TNoFitLookup& lookup, TLayout layout, bool by_priority,
                                     const std::function<bool()>& stopped);

/// A layout of the whole problem; priorities count when the stock runs short. Further threads only make it sooner.
[[nodiscard]] TLayout MakeFirstLayout(TNoFitStore& store, int threads, const std::function<bool()>& stopped);

}  // namespace sheetnest
