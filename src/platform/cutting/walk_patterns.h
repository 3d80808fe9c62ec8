#pragma once

#include "platform/cutting/cluster_walk.h"

namespace sheetnest {

// Each takes all open edges of a cluster, except that it may leave some of the outer boundary. Those that can refuse a
// cluster answer false then.

void WalkPartByPart(TClusterWalk& walk);
void WalkOpenTowardsLaterParts(TClusterWalk& walk);
void WalkLongStrokes(TClusterWalk& walk);
[[nodiscard]] bool WalkLadder(TClusterWalk& walk, bool rungs_along_x);
[[nodiscard]] bool WalkStraightLines(TClusterWalk& walk, bool first_along_x);
[[nodiscard]] bool WalkWave(TClusterWalk& walk, bool rungs_along_x);

}  // namespace sheetnest
