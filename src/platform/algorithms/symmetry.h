#pragma once

#include <optional>

#include "platform/geometry/polyline.h"

namespace sheetnest {

struct TSymmetryWyx {
  struct TMatch {
    double Degrees = 0;  ///< The smallest counter-clockwise turn that fits, in [0, 360).
    int Count = 1;       ///< How many turns fit; they lie 360 / `Count` degrees apart.
  };

  /// How the points of `second` are those of `first` turned and moved, in any order; nothing when they are not.
  /// Points that all coincide match with no turn.
  [[nodiscard]] static std::optional<TMatch> PosEqual(const TVPolyline2D& first, const TVPolyline2D& second,
                                                      double tol);
};

struct TSymmetry {
  /// The order that a circle is given.
  static constexpr int kMaxOrder = 360;
  /// Wide enough for arcs that were sampled at different points.
  static constexpr double kDefaultTolerance = 0.1;

  /// The largest k of at least 2 for which a k-th of a turn maps the loop onto itself; nothing when there is none.
  [[nodiscard]] static std::optional<int> IsRotateSymmetry(const TVPolyline2D& loop, double tol = kDefaultTolerance);
};

}  // namespace sheetnest
