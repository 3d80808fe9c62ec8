#include "platform/geometry/tolerance.h"

#include <limits>

namespace sheetnest {
namespace {

double Wrap(double value, double period) {
  double rest = std::fmod(value, period);
  if (rest < 0) rest += period;
  // A tiny negative rest rounds up to the period itself.
  return rest == 0 || rest >= period ? 0 : rest;
}

}  // namespace

double RadNormalize(double radians) { return Wrap(radians, kTwoPi); }

double DegNormalize(double degrees) { return Wrap(degrees, 360); }

double RoundTo(double value, int decimals) {
  constexpr double kNoFractionLeft = 1e15;
  // A decimal half such as 1.005 is stored a hair too low, and must still count as a half.
  constexpr double kNudge = 1 + 2 * std::numeric_limits<double>::epsilon();
  const double unit = std::pow(10.0, std::abs(decimals));
  const double scaled = decimals < 0 ? value / unit : value * unit;
  if (!(std::abs(scaled) < kNoFractionLeft)) return value;
  const double whole = std::round(scaled * kNudge);
  if (whole == 0) return 0;
  return decimals < 0 ? whole * unit : whole / unit;
}

}  // namespace sheetnest
