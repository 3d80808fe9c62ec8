#pragma once

#include <vector>

#include "platform/kernel/curve.h"

namespace sheetnest {

/// Cuts this close together are one cut. It allows for two sides of a shared edge that are 0.003 apart both ways.
inline constexpr double kSameCutTolerance = 0.005;

/// A curve of a part that goes through the material.
struct TContour {
  const TWyxCurve* Drawn = nullptr;
  const TWyxCurve* Cut = nullptr;  ///< Compensated where it has compensation.
  int Item = 0;
  bool IsShared = false;  ///< It shares an edge, or is a piece of an outline that does.
};

/// A part of a group, or a loose shape among the parts.
struct TGroupItem {
  std::shared_ptr<TWyxShape> Source;
  bool IsPart = false;
  bool IsShared = false;
  /// What is cut as it stands, in order: all but the shared contours.
  TWyxShapeList WholeShapes;
  std::vector<int> Contours;
};

/// Whether the curve goes through the material and bounds it.
[[nodiscard]] bool IsContour(const TWyxCurve& curve);
/// What is cut ahead of the curve's main path, as new curves: its cut-up lines, and the loops that the kerf parts from
/// it.
[[nodiscard]] TWyxShapeList SideCutsOf(const TWyxCurve& curve);

/// Everything that is cut for a group, told apart by whether it shares an edge. The shapes must outlive it unchanged.
struct TGroupCuts {
  /// A contour is shared when it and another one hold one of the `shared_stretches`.
  TGroupCuts(const TWyxShapeList& shapes, const std::vector<TLABSegline>& shared_stretches);

  std::vector<TGroupItem> Items;
  std::vector<TContour> Contours;
};

}  // namespace sheetnest
