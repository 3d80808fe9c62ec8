#pragma once

#include <cmath>
#include <numbers>

namespace sheetnest {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;

/// Points, lengths and curve parameters closer than this are the same.
inline constexpr double kCoincidence = 1e-6;
/// No drawing reaches further from the origin (1000 km); readers refuse what does.
inline constexpr double kMaxCoordinate = 1e9;

struct TGeTolerance {
  double EqualPoint = kCoincidence;
  double EqualVector = kCoincidence;
};
inline constexpr TGeTolerance DefTol{};

[[nodiscard]] inline bool FloatEquals(double a, double b, double tol = kCoincidence) { return std::abs(a - b) <= tol; }

/// -1, 0 or 1. Not a strict weak order: sort with `MergeSort`.
[[nodiscard]] inline int CompareValue(double a, double b, double tol = kCoincidence) {
  if (FloatEquals(a, b, tol)) return 0;
  return a < b ? -1 : 1;
}

[[nodiscard]] constexpr double DegToRad(double degrees) { return degrees * (kPi / 180); }
[[nodiscard]] constexpr double RadToDeg(double radians) { return radians * (180 / kPi); }
/// Into [0, 2 pi).
[[nodiscard]] double RadNormalize(double radians);
/// Into [0, 360).
[[nodiscard]] double DegNormalize(double degrees);
/// To that many decimal places; halves go away from zero.
[[nodiscard]] double RoundTo(double value, int decimals);

enum class TPointRelation { OnBoundary = 0, Inside = 1, Outside = 2 };

}  // namespace sheetnest
