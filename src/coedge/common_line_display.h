#pragma once

#include <string_view>

#include "platform/host/application.h"
#include "platform/kernel/portion.h"

namespace sheetnest {

/// New lines, circles and arcs on the edges that a sheet's groups cut once for two parts, for the host to draw. Only
/// parts that the sheet records as partners count. The answer is empty for a portion that is no sheet.
class IShowCommonLine : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{60C0EDF4-1E2E-471A-86A3-A9C4A9F748F1}";

  /// Of every live group node, in cutting order.
  [[nodiscard]] virtual TWyxShapeList ShowLine(const TWyxDocPortion* portion) const = 0;
  /// Of one group node; for the node of path-edit mode, also the chords of its fit-precision lines.
  [[nodiscard]] virtual TWyxShapeList ShowCommonLine(const TGsNode* node, const TWyxDocPortion* portion) const = 0;
};

class TShowCommonLine final : public IShowCommonLine {
 public:
  [[nodiscard]] TWyxShapeList ShowLine(const TWyxDocPortion* portion) const override;
  [[nodiscard]] TWyxShapeList ShowCommonLine(const TGsNode* node, const TWyxDocPortion* portion) const override;
};

void RegisterCommonLineDisplay();
void UnregisterCommonLineDisplay();

}  // namespace sheetnest
