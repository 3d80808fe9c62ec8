#pragma once

#include <array>
#include <vector>

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// An open polyline, or a stretch of one, between two nodes.
struct TStrand {
  int Source = 0;
  TVPolyline2D Points;
  std::array<int, 2> Nodes{};  ///< At its start and at its end.
};

struct TStrandGraph {
  /// The stretches of one polyline follow each other.
  std::vector<TStrand> Strands;
  /// Those that run between the same nodes as another one, and along it.
  std::vector<TStrand> Doubled;
  int NodeCount = 0;
};

/// Gives strands their nodes. Ends that coincide share one. Ends that are still free then meet each other within
/// `reach`, the nearest first; the last ones meet the side of a strand, which is split there. Strands that cross meet
/// only just before two free ends. Strands within `overlap` of each other are one drawn twice.
[[nodiscard]] TStrandGraph LinkStrands(std::vector<TStrand> strands, double reach, double overlap);

}  // namespace sheetnest
