#include "platform/geometry/point_xml.h"

#include <string>

#include "platform/base/errors.h"

namespace sheetnest {

void TXmlNodeHelper::WritePoint(TXmlNode parent, std::string_view name, TPoint2D point) {
  const TXmlNode node = parent.NodeNew(name);
  node.WriteFloat("X", point.X);
  node.WriteFloat("Y", point.Y);
}

TPoint2D TXmlNodeHelper::ReadPoint2D(TXmlNode parent, std::string_view name) {
  const TXmlNode node = parent.FindNode(name);
  const TPoint2D point{node.ReadFloat("X"), node.ReadFloat("Y")};
  if (std::abs(point.X) > kMaxCoordinate || std::abs(point.Y) > kMaxCoordinate) {
    throw EFileError("The point \"" + std::string(name) + "\" lies too far from the origin");
  }
  return point;
}

}  // namespace sheetnest
