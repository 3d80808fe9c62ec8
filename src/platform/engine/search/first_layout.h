#pragma once

#include <functional>

#include "platform/engine/search/sheet_filler.h"

namespace sheetnest {

/// Lays what is left of a layout on further sheets, one sheet after another and the largest pieces first, or with
/// `by_priority` the most urgent. It is the same every time, unless it is stopped, which leaves the rest unplaced.
/// A team only makes it sooner.
[[nodiscard]] TLayout CompleteLayout(TNoFitLookup& lookup, TLayout layout, bool by_priority,
                                     const std::function<bool()>& stopped, TLookupTeam* team = nullptr);

/// The steps of a first layout, in order.
enum class TFirstLayoutStage { Outlines, Laying };
/// Hears, on the caller's thread, how far a stage has come: bodies given outlines, or pieces laid, of how many.
using TFirstLayoutProgress = std::function<void(TFirstLayoutStage stage, int done, int total)>;

/// A layout of the whole problem; priorities count when the stock runs short. Further threads only make it sooner.
[[nodiscard]] TLayout MakeFirstLayout(TNoFitStore& store, int threads, const std::function<bool()>& stopped,
                                      const TFirstLayoutProgress& progress = {});

}  // namespace sheetnest
