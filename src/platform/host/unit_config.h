#pragma once

namespace sheetnest {

inline constexpr double kMillimetresPerInch = 25.4;

/// Converts between the model's millimetres and the unit that the user sees. Reached by `AppSys().GetUnitConfig()`.
class TUnitConfig {
 public:
  bool IsInch = false;

  [[nodiscard]] double LocalToMetric(double length) const;
  [[nodiscard]] double MetricToLocal(double length) const;
  /// Rounded to that many decimal places.
  [[nodiscard]] double MetricToLocalD(double length, int decimals) const;
  /// Square millimetres as square local units, rounded to that many decimal places.
  [[nodiscard]] double GetLocalArea(double area, int decimals) const;
};

}  // namespace sheetnest
