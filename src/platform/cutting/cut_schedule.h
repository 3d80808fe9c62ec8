#pragma once

#include <vector>

#include "platform/cutting/cluster_walk.h"

namespace sheetnest {

/// The strokes of a cluster in cutting order, and the curves of each.
struct TClusterCuts {
  TWalkStrokes Strokes;
  std::vector<TWyxShapeList> Curves;
};

/// Everything that is cut for a group, in order: the clusters' curves, and clones of what is cut whole.
///
/// `sequence` lists the items; the sharing ones take their turns as they come in it. Whatever lies in a piece of the
/// sheet is brought forward to before the cut that frees that piece, unless it is a loose shape.
[[nodiscard]] TWyxShapeList ScheduleCuts(const TCutGraph& graph, const std::vector<TClusterCuts>& clusters,
                                         const std::vector<int>& sequence);

}  // namespace sheetnest
