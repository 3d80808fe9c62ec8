#pragma once

#include <vector>

#include "platform/geometry/polyline.h"

namespace sheetnest {

/// Outlines that are to be linked wherever they cross or touch.
class TTopoNodes {
 public:
  /// Adds a loop. One whose points all coincide adds nothing.
  void LinkPoints(const TVPolyline2D& outline);

  [[nodiscard]] bool IsEmpty() const { return FLinks.empty(); }
  [[nodiscard]] const std::vector<TLine2D>& Links() const { return FLinks; }

 private:
  std::vector<TLine2D> FLinks;
};

/// The loops that linked outlines form.
class TClosedLoops {
 public:
  /// Faces no wider than this are not counted: they are the insides of the slivers that stand for open curves.
  static constexpr double kSliverWidth = 0.0025;

  explicit TClosedLoops(const TTopoNodes& nodes);

  /// The outer boundary, counter-clockwise; of the largest figure when there are several. It touches itself where the
  /// figure hangs together by a point. Empty without nodes.
  [[nodiscard]] const TVPolyline2D& Outline() const { return FOutline; }
  /// The outer boundary and each face inside it: 2 for a plain contour, whether drawn in one piece or in many, and
  /// more when outlines cross or divide it.
  [[nodiscard]] int LoopCount() const { return FLoopCount; }
  /// Whether a figure lies inside the outer boundary without being linked to it.
  [[nodiscard]] bool HasInnerLoop() const { return FHasInnerLoop; }

 private:
  TVPolyline2D FOutline;
  int FLoopCount = 0;
  bool FHasInnerLoop = false;
};

}  // namespace sheetnest
