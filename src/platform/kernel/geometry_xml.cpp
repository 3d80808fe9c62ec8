/*
 * Reads and writes paths as Segment elements, and checks stored numbers before they reach the
 * geometry. The data present tell the kind of a segment: a radius makes an arc, a first control
 * point a Bezier, neither a line. `ReadSegments` and `WriteSegments` must therefore agree on these
 * names. A value out of range throws `EFileError`.
 */
#include "platform/kernel/geometry_xml.h"

#include <string>

#include "platform/base/errors.h"

namespace sheetnest {
namespace {

TLABSegline ReadArcSegment(TXmlNode node, TPoint2D start, TPoint2D end) {
  // The radius of a nearly flat arc exceeds every coordinate; it is the length that is bounded.
  constexpr double kMaxRadius = kMaxCoordinate * kMaxCoordinate;
  constexpr double kEndTolerance = 1e-3;
  constexpr double kCenterRounding = 1e-9;
  const double radius = CheckStoredRange("Radius", node.ReadFloat("Radius"), 0, kMaxRadius);
  const double start_angle = ReadAngle(node, "StartAngle");
  const TArc2D arc{{node.ReadFloat("CenterX"), node.ReadFloat("CenterY")}, radius, start_angle, ReadSweep(node)};
  CheckStoredRange("Radius", arc.CurveLength(), 0, kTwoPi * kMaxCoordinate);
  const double half_sweep = arc.SweepAngle / 2;
  // Has length 2r sin(sweep / 2), at a right angle to the middle radius. Radius 1 from 0 through
  // 90 degrees gives 1.414 towards 135 degrees, from (1, 0) to (0, 1).
  const TPoint2D chord = TPoint2D::FromPolar(2 * radius * std::sin(half_sweep), start_angle + half_sweep).TurnedLeft();
  // The centre of a large arc is rounded more coarsely, so the start gets more room: 0.002 at a
  // radius of 1,000,000. The end is measured from the start by the chord, without the centre, and
  // needs none.
  if (!start.Equals(arc.StartPoint(), kEndTolerance + kCenterRounding * radius) ||
      !end.Equals(start + chord, kEndTolerance)) {
    throw EFileError("An arc does not reach its end points");
  }
  return {arc, start, end};
}

TLABSegline ReadSegment(TXmlNode node) {
  const TPoint2D start = TXmlNodeHelper::ReadPoint2D(node, "Start");
  const TPoint2D end = TXmlNodeHelper::ReadPoint2D(node, "End");
  if (node.HasAttribute("Radius")) return ReadArcSegment(node, start, end);
  if (!node.FindNode("Control1")) return TLine2D{start, end};
  return TBezierSegment2D{start, TXmlNodeHelper::ReadPoint2D(node, "Control1"),
                          TXmlNodeHelper::ReadPoint2D(node, "Control2"), end};
}

}  // namespace

double CheckStoredRange(std::string_view name, double value, double low, double high) {
  // Written as a negation so that a NaN, which fails every comparison, is refused too.
  if (!(value >= low && value <= high)) throw EFileError("The value of \"" + std::string(name) + "\" is out of range");
  return value;
}

double ReadLength(TXmlNode node, std::string_view name) {
  return CheckStoredRange(name, node.ReadFloat(name), 0, kMaxCoordinate);
}

double ReadAngle(TXmlNode node, std::string_view name) {
  constexpr double kMaxAngle = 1000 * kTwoPi;
  return CheckStoredRange(name, node.ReadFloat(name), -kMaxAngle, kMaxAngle);
}

double ReadSweep(TXmlNode node) {
  // The small excess admits a full turn that was rounded up. A negative sweep runs clockwise.
  constexpr double kMaxSweep = kTwoPi + kCoincidence;
  return CheckStoredRange("SweepAngle", node.ReadFloat("SweepAngle"), -kMaxSweep, kMaxSweep);
}

std::vector<TXmlNode> ReadItems(TXmlNode node, std::string_view name) {
  constexpr std::size_t kMaxItems = 2'000'000;
  std::vector<TXmlNode> items = node.Elements(name);
  if (items.size() > kMaxItems) throw EFileError("A shape has too many \"" + std::string(name) + "\" elements");
  return items;
}

void WriteSegments(TXmlNode node, const TLABPolyline& path) {
  for (const TLABSegline& segment : path) {
    const TXmlNode item = node.NodeNew("Segment");
    // Both end points are written for arcs too, since `ReadArcSegment` compares them with the arc.
    TXmlNodeHelper::WritePoint(item, "Start", segment.StartPoint());
    if (segment.IsArc()) {
      item.WriteFloat("CenterX", segment.Arc().Center.X);
      item.WriteFloat("CenterY", segment.Arc().Center.Y);
      item.WriteFloat("Radius", segment.Arc().Radius);
      item.WriteFloat("StartAngle", segment.Arc().StartAngle);
      item.WriteFloat("SweepAngle", segment.Arc().SweepAngle);
    } else if (segment.IsBezier()) {
      TXmlNodeHelper::WritePoint(item, "Control1", segment.Bezier().P1);
      TXmlNodeHelper::WritePoint(item, "Control2", segment.Bezier().P2);
    }
    TXmlNodeHelper::WritePoint(item, "End", segment.EndPoint());
  }
}

TLABPolyline ReadSegments(TXmlNode node) {
  TLABPolyline path;
  for (const TXmlNode item : ReadItems(node, "Segment")) path.push_back(ReadSegment(item));
  return path;
}

}  // namespace sheetnest
