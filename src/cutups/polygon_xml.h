#pragma once

#include <string_view>

#include "platform/base/xml.h"
#include "platform/geometry/polyline.h"

namespace sheetnest {

/// Appends a "polyNode" child: the element of a light polyline through the points.
void WritePolyNode(TXmlNode parent, const TVPolyline2D& polyline);
/// The points of such an element; none for a null node.
[[nodiscard]] TVPolyline2D ReadPolyNode(TXmlNode node);

inline constexpr std::string_view kPolyNode = "polyNode";

}  // namespace sheetnest
