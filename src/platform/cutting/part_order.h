#pragma once

#include <vector>

#include "platform/cutting/coedge_param.h"
#include "platform/cutting/cut_graph.h"

namespace sheetnest {

/// The items that share an edge, in the order in which they take their turns. By falling weight: the lower of their
/// `types` (0 where the list ends) first; those at the plate's edge or touching `cut_out`, which are held least, first;
/// then as the settings say. `cut_out` may be null.
[[nodiscard]] std::vector<int> OrderSharingParts(const TCutGraph& graph, const TCoedgeParam& param,
                                                 const std::vector<int>& types, const TVHPolygon* cut_out);

}  // namespace sheetnest
