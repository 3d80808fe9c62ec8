/*
 * Swaps a part's outline B for a convex hull, passing the part's curves of outline kind along as
 * its pieces, and looks up which drawn shapes a part's shape came from.
 */
#include "definition/define_result.h"

#include "model/parts/nest_part.h"
#include "platform/algorithms/convex_hull.h"
#include "platform/kernel/lw_polyline.h"

namespace sheetnest {

void TDefinePartResult::SetConvexOutlineB(bool convex) {
  if (!convex || !FPart || !FPart->GetOutlineB()) return;
  const TVHPolygon loops = FPart->GetOutlineB()->GetShape();
  // Only the first loop is hulled; with fewer than two points the outline stays as it is.
  if (loops.empty() || loops.front().size() < 2) return;
  std::vector<TWyxCurve*> pieces = FPart->GetShapes().Live<TWyxCurve>();
  std::erase_if(pieces, [](const TWyxCurve* curve) { return curve->GetKind() != kOutlineKind; });
  FPart->SetOutLineB(New<TWyxLwPolyline>(TConvexHullCalculator::CalcConvexHull(loops.front())), pieces);
}

TWyxShapeList TDefinePartResult::GetMadeFrom(const TWyxShape& shape) const {
  const TWyxShapeList* sources = FMadeFrom.TryGetValue(&shape);
  return sources ? *sources : TWyxShapeList();
}

}  // namespace sheetnest
