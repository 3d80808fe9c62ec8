#pragma once

#include <optional>
#include <vector>

#include "platform/engine/search/problem.h"

namespace sheetnest {

/// A copy of a part, turned about its origin and then moved.
struct TPartCopy {
  double Rotation = 0;
  TPoint2D Translation;
};

/// How many cells a block has along the pattern's first and second step.
struct TBlockSize {
  int First = 1;
  int Second = 1;

  auto operator<=>(const TBlockSize&) const = default;
};

/// How copies of a part lie edge to edge: a cell of one copy, or of two that are half a turn apart, repeated by up
/// to two steps.
struct TCoedgePattern {
  std::vector<TPartCopy> Cell;
  TVPolyline2D CellHull;
  // Zero where the cell does not repeat.
  TPoint2D FirstStep;
  TPoint2D SecondStep;

  [[nodiscard]] std::vector<TPartCopy> Block(TBlockSize size) const;
};

/// The tightest pattern that shares a good length of straight sides; nothing when every one would waste material.
[[nodiscard]] std::optional<TCoedgePattern> FindCoedgePattern(const TLABPolyline& outline, bool may_turn_half);

/// The blocks worth trying for that amount, each of two parts or more. Those that fill the width of a sheet come
/// first, the largest ahead; smaller ones follow for what is left of the amount and of the sheets.
[[nodiscard]] std::vector<TBlockSize> ChooseBlockSizes(const TCoedgePattern& pattern, int amount,
                                                       const std::vector<double>& angles,
                                                       const std::vector<TStock>& stocks);

}  // namespace sheetnest
