/*
 * Draws shapes in cut mode into one geometry and takes its paths as the strokes, which are then
 * measured or sampled into lines for GEOS. Edges shared by two shapes count twice in LengthOf.
 */
#include "support/cut_strokes.h"

namespace sheetnest {

TLABPolylineList StrokesOf(const TWyxShapeList& shapes) {
  TGeoGeometry geometry;
  for (const auto& shape : shapes) shape->Draw(geometry, true);
  return geometry.Paths;
}

double LengthOf(const TWyxShapeList& shapes) {
  double length = 0;
  for (const TLABPolyline& stroke : StrokesOf(shapes)) length += stroke.CurveLength();
  return length;
}

TGeosShape LinesOf(const TLABPolylineList& strokes, double sampling) {
  TVPolyline2DList lines;
  for (const TLABPolyline& stroke : strokes) lines.push_back(stroke.Sample(sampling));
  return TGeosShape::Lines(lines);
}

}  // namespace sheetnest
