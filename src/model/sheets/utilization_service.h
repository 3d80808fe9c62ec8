#pragma once

#include <string_view>

#include "platform/host/application.h"

namespace sheetnest {

class TWyxNestResults;

class INestUtilizationIntf : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{9CE6460B-91A8-4AF0-AAB8-01C0870000BD}";

  /// Percent, over the live sheets that have a plate, weighted by the plate area that they use up; 0 over nothing.
  /// `exclude_last` leaves out the last of several.
  [[nodiscard]] virtual double CalcAverateUtilization(const TWyxNestResults& results, bool exclude_last) const = 0;
};

class TNestUtilization : public INestUtilizationIntf {
 public:
  [[nodiscard]] double CalcAverateUtilization(const TWyxNestResults& results, bool exclude_last) const override;
};

}  // namespace sheetnest
