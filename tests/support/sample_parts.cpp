/*
 * Builds small parts, plates and documents for the tests. The Make functions create loose curves
 * and parts; the Add functions put them into a document's tables with an amount and return the
 * entry there, so that a test can go on to change it. Part shapes start at the origin and extend
 * to positive coordinates. SaveAndReload passes a document through XML and returns the copy.
 */
#include "support/sample_parts.h"

#include "model/document/plate_table.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/shape_tree.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {

// The corners come by value, so closing the loop leaves the caller's list alone; callers need not
// repeat the first point.
std::shared_ptr<TWyxCurve> MakeLoop(TVPolyline2D corners) {
  corners.Close();
  return New<TWyxLwPolyline>(corners);
}

std::shared_ptr<TWyxCurve> MakeRect(const TRect2D& rect) { return New<TWyxLwPolyline>(rect); }

std::shared_ptr<TWyxCurve> MakeCircle(TPoint2D center, double radius) { return New<TWyxCircle>(center, radius); }

std::shared_ptr<TWyxNestOriginPart> MakePart(const TWyxShapeList& shapes, const std::string& name) {
  auto part = New<TWyxNestOriginPart>();
  part->SetName(name);
  for (const auto& shape : shapes) part->GetShapes().Add(shape);
  // Called once all shapes are in, since AddHoledPart lists the holes before the outline around
  // them.
  FillInOut(part->GetShapes());
  return part;
}

TWyxNestOriginPart& AddPart(TCADNestDocument& document, const TWyxShapeList& shapes, int amount,
                            const std::string& name) {
  return Cast<TWyxNestOriginPart>(document.GetNestParts().AddPart(*MakePart(shapes, name), amount, false, true));
}

TWyxNestOriginPart& AddRectPart(TCADNestDocument& document, double width, double height, int amount) {
  return AddPart(document, {MakeRect({0, 0, width, height})}, amount, "Rect");
}

TWyxNestOriginPart& AddHoledPart(TCADNestDocument& document, double width, double height,
                                 const std::vector<TCircle2D>& holes, int amount) {
  TWyxShapeList shapes;
  for (const TCircle2D& hole : holes) shapes.push_back(New<TWyxCircle>(hole));
  shapes.push_back(MakeRect({0, 0, width, height}));
  return AddPart(document, shapes, amount, "Holed");
}

TWyxNestOriginPart& AddLPart(TCADNestDocument& document, double width, double height, double thickness, int amount) {
  // Counter-clockwise from the origin. A width of 160, a height of 120 and a thickness of 40 put
  // the inner corner at (40, 40). The thickness must be less than both other measures, or the loop
  // folds back on itself.
  const TVPolyline2D corners{{0, 0},     {width, 0}, {width, thickness}, {thickness, thickness}, {thickness, height},
                             {0, height}};
  return AddPart(document, {MakeLoop(corners)}, amount, "L");
}

TWyxNestOriginPart& AddDiscPart(TCADNestDocument& document, double radius, int amount) {
  // The centre lies at (radius, radius), so a radius of 30 fills the box from 0 to 60.
  return AddPart(document, {MakeCircle({radius, radius}, radius)}, amount, "Disc");
}

TWyxNestOriginPart& AddTrianglePart(TCADNestDocument& document, double width, double height, int amount) {
  return AddPart(document, {MakeLoop({{0, 0}, {width, 0}, {0, height}})}, amount, "Triangle");
}

TWyxNestPlate& AddRectPlate(TCADNestDocument& document, double width, double height, int amount, double margin) {
  return *document.GetNestPlates().AddRect(width, height, amount, "Plate", margin);
}

TWyxNestPlate& AddRemnantPlate(TCADNestDocument& document, const TWyxShapeList& shapes, int amount, double margin) {
  TWyxShapes drawing;
  for (const auto& shape : shapes) drawing.Hold(shape);
  TWyxNestPlate& plate = *document.GetNestPlates().Addshapes(drawing, amount, "Remnant");
  // Addshapes is given no margin, unlike AddRect above, so it is set afterwards.
  plate.SetMargin(margin);
  return plate;
}

std::shared_ptr<TCADNestDocument> SaveAndReload(const TCADNestDocument& document) {
  const TXmlDocument xml(document.GetFilerName());
  document.SaveToXmlNode(xml.Root());
  auto reloaded = New<TCADNestDocument>();
  // The XML goes through text and back, so values must survive being written out as well. The
  // parsed document is a temporary that lasts until the end of this statement, which covers the
  // whole load.
  reloaded->LoadFromXmlNode(TXmlDocument::Parse(xml.ToString()).Root());
  return reloaded;
}

}  // namespace sheetnest
