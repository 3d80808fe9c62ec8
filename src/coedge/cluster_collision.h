#pragma once

#include "containers/collection.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {

// Collision tests for parts of a sheet that share edges, of which only some have changed. Each leaves the sheet, its
// plate and its engine as they were. Nothing collides on a sheet without an engine.

/// Whether a changed part overlaps another part of the cluster.
[[nodiscard]] bool CalcClippedWithSelf(const TWyxNestedGroup& cluster,
                                       const TCollection<std::shared_ptr<TWyxNestedPart>>& changed,
                                       const TWyxNestResult& sheet);

/// Whether a changed part comes nearer than `gap` to a part outside the cluster or, unless the configuration allows
/// that, leaves the plate's margin.
[[nodiscard]] bool CalcClipped(const TWyxNestedGroup& cluster,
                               const TCollection<std::shared_ptr<TWyxNestedPart>>& changed, const TWyxNestResult& sheet,
                               double gap);

}  // namespace sheetnest
