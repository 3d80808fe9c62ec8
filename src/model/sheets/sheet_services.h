#pragma once

#include <string>
#include <string_view>

#include "platform/geometry/polygon.h"
#include "platform/host/application.h"

namespace sheetnest {

class TCADDocument;
class TWyxNestResult;

/// A host's knowledge of the remnants that are left of a sheet.
class IRemnantSaveDraw : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{039416C5-CAE8-4B6A-8D53-A3EED35B2A53}";

  [[nodiscard]] virtual TVHPolygonList GetRemnants(const TWyxNestResult& sheet) = 0;
};

/// A host's writer of ".rmvt" files.
class IDocPortionFileSaver : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{9F7FDB65-EEF4-40CA-91A1-026E2A63538B}";

  virtual void SaveDocPortion(TCADDocument* document, const std::string& file_name, TWyxNestResult& sheet) = 0;
};

}  // namespace sheetnest
