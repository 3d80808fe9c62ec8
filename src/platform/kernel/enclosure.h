#pragma once

#include <functional>
#include <vector>

#include "platform/kernel/node.h"

namespace sheetnest {

/// Something that can lie inside a contour, and that may be one.
struct TFigure {
  TRect2D Box;
  bool IsContour = false;
  /// Its loop, or any path along it. Asked at most once, and only when the boxes leave the answer open.
  std::function<TLABPolyline()> GetPath;

  [[nodiscard]] static TFigure Of(const TWyxShape& shape);
  [[nodiscard]] static TFigure Of(const TGsNode& node);
};

/// For each figure the index of the smallest contour around it, or -1. Of two equal contours neither is inside.
[[nodiscard]] std::vector<int> FindEnclosures(const std::vector<TFigure>& figures);

/// The indices of a forest given by its parents, each parent before its children.
[[nodiscard]] std::vector<int> OutermostFirst(const std::vector<int>& parents);

}  // namespace sheetnest
