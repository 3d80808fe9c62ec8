#pragma once

#include <string_view>

#include "platform/base/xml.h"
#include "platform/geometry/point.h"

namespace sheetnest {

struct TXmlNodeHelper {
  /// Appends a child element of that name with the attributes "X" and "Y".
  static void WritePoint(TXmlNode parent, std::string_view name, TPoint2D point);
  /// The origin when there is no such child. Throws `EFileError` beyond `kMaxCoordinate`.
  [[nodiscard]] static TPoint2D ReadPoint2D(TXmlNode parent, std::string_view name);
};

}  // namespace sheetnest
