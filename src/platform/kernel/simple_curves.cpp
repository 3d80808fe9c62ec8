/*
 * Implements three curves that each store a few numbers and hand the base class a path of one
 * segment built from them. Copying, loading and saving run the base step first and then deal with
 * the geometry. Setters, copying and loading report a geometry change, whereas the transform and
 * reverse hooks rewrite the fields without reporting it themselves. Arcs and circles decline a
 * matrix that would not keep them round.
 */
#include "platform/kernel/simple_curves.h"

#include "platform/kernel/geometry_xml.h"

namespace sheetnest {

void TWyxLine::SetLine(const TLine2D& line) {
  FLine = line;
  Modified(TShapeChange::Geometry);
}

void TWyxLine::AssignTo(TWyxObject& dest) const {
  TWyxCurve::AssignTo(dest);
  // A destination of another class takes just what the base step copies. The setter runs on the
  // destination, so that object is the one to report the change.
  if (auto* line = As<TWyxLine>(dest)) line->SetLine(FLine);
}

std::string TWyxLine::GetFilerName() const { return "Line"; }

void TWyxLine::LoadFromXmlNode(TXmlNode node) {
  TWyxCurve::LoadFromXmlNode(node);
  SetLine({TXmlNodeHelper::ReadPoint2D(node, "Start"), TXmlNodeHelper::ReadPoint2D(node, "End")});
}

void TWyxLine::SaveToXmlNode(TXmlNode node) const {
  TWyxCurve::SaveToXmlNode(node);
  TXmlNodeHelper::WritePoint(node, "Start", FLine.StartPoint);
  TXmlNodeHelper::WritePoint(node, "End", FLine.EndPoint);
}

std::shared_ptr<TWyxObject> TWyxLine::NewOfSameClass() const { return New<TWyxLine>(); }

TLABPolyline TWyxLine::BuildPath() const { return {FLine}; }

// Mapping the two ends is enough under an affine matrix, which keeps a straight line straight, so
// there is no case to refuse.
bool TWyxLine::TransformGeometry(const TMatrix2D& matrix) {
  FLine = {matrix.Apply(FLine.StartPoint), matrix.Apply(FLine.EndPoint)};
  return true;
}

void TWyxLine::ReverseGeometry() { FLine = FLine.Reversed(); }

void TWyxArc::SetArc(const TArc2D& arc) {
  FArc = arc;
  Modified(TShapeChange::Geometry);
}

void TWyxArc::AssignTo(TWyxObject& dest) const {
  TWyxCurve::AssignTo(dest);
  if (auto* arc = As<TWyxArc>(dest)) arc->SetArc(FArc);
}

std::string TWyxArc::GetFilerName() const { return "Arc"; }

void TWyxArc::LoadFromXmlNode(TXmlNode node) {
  TWyxCurve::LoadFromXmlNode(node);
  SetArc({TXmlNodeHelper::ReadPoint2D(node, "Center"), ReadLength(node, "Radius"), ReadAngle(node, "StartAngle"),
          ReadSweep(node)});
}

void TWyxArc::SaveToXmlNode(TXmlNode node) const {
  TWyxCurve::SaveToXmlNode(node);
  TXmlNodeHelper::WritePoint(node, "Center", FArc.Center);
  node.WriteFloat("Radius", FArc.Radius);
  node.WriteFloat("StartAngle", FArc.StartAngle);
  node.WriteFloat("SweepAngle", FArc.SweepAngle);
}

std::shared_ptr<TWyxObject> TWyxArc::NewOfSameClass() const { return New<TWyxArc>(); }

TLABPolyline TWyxArc::BuildPath() const { return {FArc}; }

bool TWyxArc::TransformGeometry(const TMatrix2D& matrix) {
  // An unequal scale would make this part of an ellipse: doubling x alone stretches a radius of 1
  // to 2 one way and leaves it 1 the other. The refusal comes before FArc is touched.
  if (!matrix.CheckConformal()) return false;
  FArc = FArc.Transformed(matrix);
  return true;
}

void TWyxArc::ReverseGeometry() { FArc = FArc.ReversedArc(); }

void TWyxCircle::AssignTo(TWyxObject& dest) const {
  TWyxCurve::AssignTo(dest);
  auto* circle = As<TWyxCircle>(dest);
  if (!circle) return;
  // Both fields are set before the single notification, so that nobody who reacts to it meets the
  // new circle with the old seam.
  circle->FCircle = FCircle;
  circle->FSeamAngle = FSeamAngle;
  circle->Modified(TShapeChange::Geometry);
}

std::string TWyxCircle::GetFilerName() const { return "Circle"; }

void TWyxCircle::LoadFromXmlNode(TXmlNode node) {
  TWyxCurve::LoadFromXmlNode(node);
  FCircle = {TXmlNodeHelper::ReadPoint2D(node, "Center"), ReadLength(node, "Radius"), node.ReadBool("Clockwise")};
  FSeamAngle = ReadAngle(node, "SeamAngle");
  Modified(TShapeChange::Geometry);
}

void TWyxCircle::SaveToXmlNode(TXmlNode node) const {
  TWyxCurve::SaveToXmlNode(node);
  TXmlNodeHelper::WritePoint(node, "Center", FCircle.Center);
  node.WriteFloat("Radius", FCircle.Radius);
  node.WriteBool("Clockwise", FCircle.Clockwise);
  node.WriteFloat("SeamAngle", FSeamAngle);
}

std::shared_ptr<TWyxObject> TWyxCircle::NewOfSameClass() const { return New<TWyxCircle>(); }

TLABPolyline TWyxCircle::BuildPath() const {
  TArc2D arc = FCircle.ToArc();
  // The seam replaces the start angle that the plain circle gives its arc, so the closed path
  // starts and ends there.
  arc.StartAngle = FSeamAngle;
  return {arc};
}

bool TWyxCircle::TransformGeometry(const TMatrix2D& matrix) {
  if (!matrix.CheckConformal()) return false;
  // The path is read before the fields change, because circle and seam are both taken from the
  // mapped arc. A quarter turn carries a seam at angle 0 a quarter turn on, and a mirror image
  // shows as a reversed arc direction.
  const TArc2D arc = GetPath()[0].Arc().Transformed(matrix);
  FCircle = {arc.Center, arc.Radius, arc.IsClockwise()};
  FSeamAngle = arc.StartAngle;
  return true;
}

// The seam stays, since a closed path run backwards still starts at the same point.
void TWyxCircle::ReverseGeometry() { FCircle.Clockwise = !FCircle.Clockwise; }

}  // namespace sheetnest
