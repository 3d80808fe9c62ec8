#pragma once

#include <string_view>
#include <vector>

#include "platform/geometry/path.h"
#include "platform/geometry/point_xml.h"

namespace sheetnest {

// How shapes store their geometry. Every reader throws `EFileError` for what no drawing holds.

/// Throws unless the value lies in the range; `name` says what it is.
double CheckStoredRange(std::string_view name, double value, double low, double high);
/// From 0 to `kMaxCoordinate`; 0 when absent.
[[nodiscard]] double ReadLength(TXmlNode node, std::string_view name);
/// Radians, within a sane number of turns; 0 when absent.
[[nodiscard]] double ReadAngle(TXmlNode node, std::string_view name);
/// The attribute "SweepAngle": a full turn at most.
[[nodiscard]] double ReadSweep(TXmlNode node);
/// The child elements of that name, of which there must not be absurdly many.
[[nodiscard]] std::vector<TXmlNode> ReadItems(TXmlNode node, std::string_view name);

/// Appends one child element for each segment. What is read back writes the same text again.
void WriteSegments(TXmlNode node, const TLABPolyline& path);
[[nodiscard]] TLABPolyline ReadSegments(TXmlNode node);

}  // namespace sheetnest
