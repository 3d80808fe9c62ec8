#pragma once

#include <memory>
#include <string_view>

#include "platform/host/application.h"
#include "platform/kernel/curve.h"

namespace sheetnest {

class IShapeOffsetter : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{EFC95AE6-57E5-466B-84B2-6CF2721BFCB8}";

  /// A new curve at that distance, true to within `tol`, with the curve's style and direction. Positive is outwards
  /// for a closed curve and to the right of an open one. Of several loops it is the largest; null when none is left.
  [[nodiscard]] virtual std::shared_ptr<TWyxCurve> Offset(const TWyxCurve& curve, double distance, double tol) = 0;
};

/// Offers the platform's own offsetter, unless the host has one.
void RegisterShapeOffsetter();
/// Withdraws the platform's own offsetter; a host's stays.
void UnregisterShapeOffsetter();

}  // namespace sheetnest
