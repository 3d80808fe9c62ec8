#include <algorithm>

#include "definition/drawing_preparation.h"
#include "definition/nest_definer.h"
#include "definition/shape_outlines.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/kernel/curve_connector.h"

namespace sheetnest {
namespace {

constexpr double kEdgeSampling = 0.01;
/// A band that reaches this far from the samples of an edge covers the true edge.
constexpr double kEdgeBand = kEdgeSampling + kSliverReach;

/// With the inserts taken apart and the loose curves joined, so that straight edges stay exact.
TWyxShapeList ContoursOf(const TWyxShapes& shapes) {
  TWyxShapeList contours = LeavesOf(shapes);
  TWyxConnear(2 * kSliverReach, {.AcrossPorts = true}).ConnectShapes(contours);
  return contours;
}

/// The strips along the edges that the group's outlines follow only roughly.
void AddEdgeBands(const TWyxShapeList& shapes, TVPolyline2DList& cutouts) {
  for (const auto& shape : shapes) {
    const auto* curve = As<TWyxCurve>(shape);
    if (!curve) continue;
    const TLABPolyline& path = curve->GetCompensationPathIfExist().GetPath();
    if (path.IsClosed() && std::ranges::all_of(path, &TLABSegline::IsLine)) continue;
    for (TVPolyline2D& loop : ThickenOpenPoly(path.Sample(kEdgeSampling), kEdgeBand))
      cutouts.push_back(std::move(loop));
  }
}

/// A hole that crosses the outline has become a bulge of the group's boundary.
void AddCrossingHoles(const TViewGroup& group, TVPolyline2DList& cutouts) {
  if (group.GetIllegalType() == TIllegalType::Legal) return;
  const auto area_of = [](const TViewShape* member) { return member->FOutline.AreaAbs(); };
  const TVPolyline2D& outline = (*std::ranges::max_element(group.Members(), {}, area_of))->FOutline;
  for (const TViewShape* member : group.Members()) {
    if (FloatEquals(area_of(member), outline.AreaAbs())) continue;
    if (TPolygonBasicAlgo::PolyContains(member->FOutline, outline) == TContainment::Apart) continue;
    cutouts.emplace_back(member->FOutline).SetIsClockwise(false);
  }
}

}  // namespace

TVHPolygon TPlateDefiner::UsablePolygon(const TWyxShapes& shapes) {
  TPlateDefiner definer;
  definer.DoAutoGroup(ContoursOf(shapes));
  if (definer.GetGroups().empty()) return {};
  const TViewGroup& group = *definer.GetGroups().front();
  const TVPolyline2D& boundary = group.Polygons.front().front();
  if (boundary.empty()) return {};

  TVPolyline2DList cutouts = group.Openings();
  for (TVPolyline2D& opening : cutouts) opening.SetIsClockwise(false);
  AddCrossingHoles(group, cutouts);
  AddEdgeBands(group.Shapes(), cutouts);
  if (cutouts.empty() && group.GetIllegalType() != TIllegalType::NoPlate) return {boundary};
  // What sampling has added is parted from the plate by the bands, and falls away with the smaller pieces.
  TVHPolygonList pieces = DifferencePolygons({boundary}, cutouts);
  return pieces.empty() ? TVHPolygon() : std::move(pieces.front());
}

}  // namespace sheetnest
