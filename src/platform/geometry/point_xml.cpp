/*
 * Keeps a point as a child element with two attributes and applies the same range check when
 * writing as when reading.
 */
#include "platform/geometry/point_xml.h"

#include <string>

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

// A coordinate of exactly kMaxCoordinate still passes, on either side of the origin.
void CheckReach(std::string_view name, TPoint2D point) {
  if (std::abs(point.X) > kMaxCoordinate || std::abs(point.Y) > kMaxCoordinate) {
    throw EFileError("The point \"" + std::string(name) + "\" lies too far from the origin");
  }
}

}  // namespace

void TXmlNodeHelper::WritePoint(TXmlNode parent, std::string_view name, TPoint2D point) {
  // A file that cannot be opened must not replace one that can.
  CheckReach(name, point);
  // The check ran first, so a refused point leaves no partial child in the parent.
  const TXmlNode node = parent.NodeNew(name);
  node.WriteFloat("X", point.X);
  node.WriteFloat("Y", point.Y);
}

TPoint2D TXmlNodeHelper::ReadPoint2D(TXmlNode parent, std::string_view name) {
  const TXmlNode node = parent.FindNode(name);
  const TPoint2D point{node.ReadFloat("X"), node.ReadFloat("Y")};
  CheckReach(name, point);
  return point;
}

}  // namespace sheetnest
