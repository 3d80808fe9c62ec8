#include "coedge/arc_attacher.h"

#include <algorithm>

#include "coedge/arc_overlap.h"
#include "coedge/collector_pool.h"
#include "platform/engine/nest_adapters.h"

namespace sheetnest {
namespace {

std::vector<TArc2D> CollectArcs(const IENestPart& part, const TMatrix2D& placement) {
  TLABHPolygonList shape = part.GetOriShape();
  TBasePart::SimplifyLABShape(shape);
  std::vector<TArc2D> arcs;
  for (const TLABHPolygon& polygon : shape) {
    for (const TLABPolyline& loop : polygon) {
      for (const TLABSegline& segment : loop) {
        if (segment.IsArc()) arcs.push_back(segment.Arc().Transformed(placement));
      }
    }
  }
  return arcs;
}

/// Whether the two would overlap by that length if they lay on the circle of the first.
bool CanCoedge(const TArc2D& a, const TArc2D& b, double min_length) {
  if (a.IsClosed() && b.IsClosed()) return a.CurveLength() >= min_length;
  return std::ranges::any_of(SharedAngles(a, b),
                             [&](const TAngleRange& range) { return range.On(a).CurveLength() > min_length; });
}

}  // namespace

void TArcCoedgeAttacher::AddNestedPart(const TWyxNestedPart& placement) {
  const TWyxNestPart* part = placement.RefPart();
  if (!part || part->GetPartCategory() == pcBevelPart) return;
  for (const TArc2D& arc : CollectArcs(*part, placement.GetBlockTransform())) {
    TRTree<int>& tree = arc.IsClockwise() ? FPasCwArcRTree : FPasCcwArcRTree;
    const TRect2D center = TRect2D::AtPoint(arc.Center);
    if (std::ranges::any_of(tree.Search(center), [&](int index) { return FPasArcs[index] == arc; })) continue;
    tree.Insert(static_cast<int>(FPasArcs.size()), center);
    FPasArcs.push_back(arc);
  }
}

void TArcCoedgeAttacher::AddActPart(const TNestGeometricPack& parts, double radian, TPoint2D trans) {
  for (const TNestPlacement& item : parts.Items()) {
    if (!item.Part || !item.Part->CanCoEdge()) continue;
    const TMatrix2D placement =
        TMatrix2D().Rotate(item.Rotation).Translate(item.Translation).Rotate(radian).Translate(trans);
    std::ranges::copy(CollectArcs(*item.Part, placement), std::back_inserter(FActArcs));
  }
}

std::optional<TPoint2D> TArcCoedgeAttacher::TryAttach(TPoint2D trans, double attach_radius,
                                                      double min_coedge_len) const {
  std::optional<TPoint2D> best;
  for (const TArc2D& arc : FActArcs) {
    const TArc2D moving = arc.TranslatedArc(trans);
    const TRTree<int>& opposite = moving.IsClockwise() ? FPasCcwArcRTree : FPasCwArcRTree;
    for (const int index : opposite.Search(TRect2D::AtPoint(moving.Center), attach_radius + kCoedgeTolerance)) {
      const TArc2D& placed = FPasArcs[index];
      const TPoint2D shift = placed.Center - moving.Center;
      if (!FloatEquals(placed.Radius, moving.Radius, kCoedgeTolerance) || shift.Length() > attach_radius) continue;
      if ((!best || shift.MagSqr() < best->MagSqr()) && CanCoedge(placed, moving, min_coedge_len)) best = shift;
    }
  }
  return best;
}

}  // namespace sheetnest
