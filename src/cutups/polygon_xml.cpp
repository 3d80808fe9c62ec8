/*
 * Stores a polyline through the light polyline class and reads it back with the same class, so
 * that both directions share one format.
 */
#include "cutups/polygon_xml.h"

#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

void WritePolyNode(TXmlNode parent, const TVPolyline2D& polyline) {
  New<TWyxLwPolyline>(polyline)->SaveToXmlNode(parent.NodeNew(kPolyNode));
}

TVPolyline2D ReadPolyNode(TXmlNode node) {
  const auto curve = New<TWyxLwPolyline>();
  curve->LoadFromXmlNode(node);
  curve->CheckClosed();
  const TVHPolygon polylines = curve->GetShape();
  // Only the first loop is kept.
  return polylines.empty() ? TVPolyline2D() : polylines.front();
}

}  // namespace sheetnest
