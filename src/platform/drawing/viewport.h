#pragma once

#include "platform/geometry/matrix.h"

namespace sheetnest {

// The values of the configuration's `PreviewMode` that let a viewport turn the world a quarter clockwise.
/// The world's long side comes to lie along the screen's. A square screen counts as a wide one.
inline constexpr int kPreviewAlong = 2;
/// The world's long side comes to lie across the screen's.
inline constexpr int kPreviewAcross = 3;

/// A rectangle has a long side when its sides differ by more than this.
inline constexpr double kSquareTolerance = 0.01;

/// Maps the world, whose y runs upward, onto pixels, whose y runs downward.
class TWyxViewport {
 public:
  /// Whether `CalcViewport` heeds `PreviewMode`. Without it the world is never turned.
  bool AutoFit = false;

  /// Shows the world rectangle undistorted, as large as it fits, in the middle of the screen rectangle.
  void CalcViewport(TPoint2D world_min, TPoint2D world_max, TPoint2D screen_min, TPoint2D screen_max);
  [[nodiscard]] TPoint2D WcsToScreen(TPoint2D point) const { return FMatrix.Apply(point); }
  [[nodiscard]] const TMatrix2D& GetMatrix() const { return FMatrix; }

 private:
  TMatrix2D FMatrix{.YY = -1};
};

}  // namespace sheetnest
