/*
 * Implements the two shapes that are described by a centre or location and, at most, two radii.
 * Once constructed, a shape reports each change of its geometry through `Modified`. Transforming
 * hands back the shape that holds the result, which need not be the object it was called on.
 */
#include "platform/kernel/point_shape.h"

#include "platform/kernel/geometry_xml.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kRimSampling = 0.01;

TLABPolyline CirclePath(TPoint2D center, double radius) { return {TCircle2D{center, radius}.ToArc()}; }

}  // namespace

void TWyxPoint::SetLocation(TPoint2D location) {
  FLocation = location;
  Modified(TShapeChange::Geometry);
}

TVHPolygon TWyxPoint::GetShape() const { return {TVPolyline2D{FLocation}}; }

void TWyxPoint::Draw(TGeoGeometry& geometry, bool /*is_path*/) const {
  // A line of no length stands for the point, so that it still appears among the paths.
  geometry.Paths.push_back({TLine2D{FLocation, FLocation}});
}

std::shared_ptr<TWyxShape> TWyxPoint::TransformBy(const TMatrix2D& matrix) {
  SetLocation(matrix.Apply(FLocation));
  return Share(*this);
}

void TWyxPoint::AssignTo(TWyxObject& dest) const {
  TWyxShape::AssignTo(dest);
  if (auto* point = As<TWyxPoint>(dest)) point->SetLocation(FLocation);
}

std::string TWyxPoint::GetFilerName() const { return "Point"; }

void TWyxPoint::LoadFromXmlNode(TXmlNode node) {
  TWyxShape::LoadFromXmlNode(node);
  SetLocation(TXmlNodeHelper::ReadPoint2D(node, "Location"));
}

void TWyxPoint::SaveToXmlNode(TXmlNode node) const {
  TWyxShape::SaveToXmlNode(node);
  TXmlNodeHelper::WritePoint(node, "Location", FLocation);
}

std::shared_ptr<TWyxObject> TWyxPoint::NewOfSameClass() const { return New<TWyxPoint>(); }

TRect2D TWyxPoint::CalcBoundBox() const { return TRect2D::AtPoint(FLocation); }

// The point at angle zero of the cut circle: centre (10, 5) and inner radius 2 give (12, 5).
TPoint2D TWyxCountersink::GetStartPoint() const { return FCenter + TPoint2D{FInnerRadius, 0}; }

// `GetPolyline2DList` promises this order, outer before inner. The polylines are sampled, while
// `Draw` passes on the arcs themselves.
TVHPolygon TWyxCountersink::GetShape() const {
  return {CirclePath(FCenter, FOuterRadius).Sample(kRimSampling),
          CirclePath(FCenter, FInnerRadius).Sample(kRimSampling)};
}

void TWyxCountersink::Draw(TGeoGeometry& geometry, bool is_path) const {
  // The rim is drawn for display but left out of a path, since the tool does not follow it.
  if (!is_path) geometry.Paths.push_back(CirclePath(FCenter, FOuterRadius));
  geometry.Paths.push_back(CirclePath(FCenter, FInnerRadius));
}

std::shared_ptr<TWyxShape> TWyxCountersink::TransformBy(const TMatrix2D& matrix) {
  // Scaling x by 2 and y by 1 would make both circles ellipses, which two radii cannot describe.
  // This object then stays as it was, and a new shape is returned that the caller must put in its
  // place.
  if (!matrix.CheckConformal()) {
    // An oval hole has no conical seat; what remains is the cut.
    auto hole = New<TWyxCircle>(FCenter, FInnerRadius);
    // Copies the data common to all shapes, such as flags and attached records; centre and radius
    // were given at construction.
    TWyxShape::AssignTo(*hole);
    return hole->TransformBy(matrix);
  }
  FCenter = matrix.Apply(FCenter);
  // Radii are lengths, so they take the scale but not the shift: a scale of 3 turns 5 and 2 into
  // 15 and 6.
  FOuterRadius *= matrix.GetScale();
  FInnerRadius *= matrix.GetScale();
  Modified(TShapeChange::Geometry);
  return Share(*this);
}

void TWyxCountersink::AssignTo(TWyxObject& dest) const {
  TWyxShape::AssignTo(dest);
  auto* countersink = As<TWyxCountersink>(dest);
  if (!countersink) return;
  countersink->FCenter = FCenter;
  countersink->FOuterRadius = FOuterRadius;
  countersink->FInnerRadius = FInnerRadius;
  // Reported once, after all three values are in place, so that nobody is told of a half-copied
  // shape.
  countersink->Modified(TShapeChange::Geometry);
}

std::string TWyxCountersink::GetFilerName() const { return "Countersink"; }

void TWyxCountersink::LoadFromXmlNode(TXmlNode node) {
  TWyxShape::LoadFromXmlNode(node);
  FCenter = TXmlNodeHelper::ReadPoint2D(node, "Center");
  FOuterRadius = ReadLength(node, "OuterRadius");
  FInnerRadius = ReadLength(node, "InnerRadius");
  Modified(TShapeChange::Geometry);
}

void TWyxCountersink::SaveToXmlNode(TXmlNode node) const {
  TWyxShape::SaveToXmlNode(node);
  TXmlNodeHelper::WritePoint(node, "Center", FCenter);
  node.WriteFloat("OuterRadius", FOuterRadius);
  node.WriteFloat("InnerRadius", FInnerRadius);
}

std::shared_ptr<TWyxObject> TWyxCountersink::NewOfSameClass() const { return New<TWyxCountersink>(); }

TRect2D TWyxCountersink::CalcBoundBox() const {
  // Takes the larger radius because the class does not require the outer one to be larger.
  return TCircle2D{FCenter, std::max(FOuterRadius, FInnerRadius)}.GetBound();
}

}  // namespace sheetnest
