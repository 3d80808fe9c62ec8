/*
 * Converts lengths and areas between millimetres and the displayed unit; with `IsInch` off the
 * values pass through unscaled.
 */
#include "platform/host/unit_config.h"

#include "platform/geometry/tolerance.h"

namespace sheetnest {

double TUnitConfig::LocalToMetric(double length) const { return IsInch ? length * kMillimetresPerInch : length; }

double TUnitConfig::MetricToLocal(double length) const { return IsInch ? length / kMillimetresPerInch : length; }

double TUnitConfig::MetricToLocalD(double length, int decimals) const {
  return RoundTo(MetricToLocal(length), decimals);
}

double TUnitConfig::GetLocalArea(double area, int decimals) const {
  // An area needs the length factor twice: 645.16 square millimetres become 25.4 and then 1 square
  // inch. Rounding comes last, once.
  return MetricToLocalD(MetricToLocal(area), decimals);
}

}  // namespace sheetnest
