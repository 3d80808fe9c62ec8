/*
 * Gathers the selected and the static shapes of a search, thins both by bounding box and runs the
 * collectors for lines, circles and arcs over the rest. Results are computed at the first request
 * and kept, so settings that affect the search must be made before it.
 */
#include "coedge/collector_pool.h"

#include <algorithm>

#include "coedge/collectors.h"
#include "platform/engine/nest_params.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

/// A stretch of just the asked length must count, whatever the rounding.
constexpr double kLengthSlack = 0.001;

}  // namespace

// With no gap the radius is the larger of the two tolerances, and an asked length of 0.1 is
// searched as 0.099.
TCoedgeCollectorPool::TCoedgeCollectorPool(double coedge_gap, double min_coedge_len)
    : FCoedgeSearchRadius(coedge_gap + std::max(CoedgeError, kCoedgeTolerance)),
      FMinCoedgeLength(min_coedge_len - kLengthSlack) {}

TCoedgeCollectorPool::TCoedgeCollectorPool(const TWyxShapeList& nested_shapes,
                                           std::shared_ptr<TWyxShape> selected_shape, double coedge_gap,
                                           double min_coedge_len)
    : TCoedgeCollectorPool(coedge_gap, min_coedge_len) {
  FSelectedShapesPool.push_back(std::move(selected_shape));
  std::ranges::copy_if(nested_shapes, std::back_inserter(FStaticShapesPool), &TWyxShape::IsLive);
}

TCoedgeCollectorPool::TCoedgeCollectorPool(const TNestedPartList& nested_shapes,
                                           const std::vector<std::shared_ptr<TWyxInsert>>& selected_shapes,
                                           double coedge_gap, double min_coedge_len)
    : TCoedgeCollectorPool(coedge_gap, min_coedge_len) {
  for (const auto& insert : selected_shapes) {
    // An insert without a block, or whose block allows technology to be added, does not take part.
    if (insert->GetRefBlock() && !insert->GetRefBlock()->AllowAddTech()) FSelectedShapesPool.push_back(insert);
  }
  for (const auto& placement : nested_shapes) {
    const TWyxNestPart* part = placement->RefPart();
    if (part && part->GetPartCategory() != pcBevelPart) FStaticShapesPool.push_back(placement);
  }
}

const TCoedgeResults& TCoedgeCollectorPool::GetResult() {
  if (FCoedgeResults) return *FCoedgeResults;
  // Stored before the early returns, so that an empty outcome is remembered too.
  TCoedgeResults& results = FCoedgeResults.emplace();
  if (FSelectedShapesPool.empty() || FStaticShapesPool.empty()) return results;
  RemoveIrrelevantShapes();
  if (FSelectedShapesPool.empty()) return results;
  TLinearCoedgeCollector(*this).GenerateData(results);
  TCircularCoedgeCollector(*this).GenerateData(results);
  TArcCoedgeCollector(*this).GenerateData(results);
  return results;
}

TRect2D TCoedgeCollectorPool::GetBoundBoxWithCompensation(const TWyxShape& shape) {
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert) return shape.GetBoundBox();
  TRect2D box;
  for (const TWyxCurve* curve : insert->GetShapes().Live<TWyxCurve>()) {
    // Measures the compensated path where there is one. An insert without a filled outline returns
    // the box as it was created, which callers must allow for.
    if (IsFilledOutline(*curve)) box.Extend(curve->GetCompensationPathIfExist().GetBoundBox());
  }
  return box;
}

void TCoedgeCollectorPool::RemoveIrrelevantShapes() {
  TRect2D static_box;
  for (const auto& shape : FStaticShapesPool) static_box.Extend(GetBoundBoxWithCompensation(*shape));
  // Selected shapes are thinned first, against the box around all static ones, so that the static
  // shapes are then compared with a smaller area.
  std::erase_if(FSelectedShapesPool, [&](const auto& shape) {
    return !GetBoundBoxWithCompensation(*shape).IntersectWith(static_box, FCoedgeSearchRadius);
  });
  if (FSelectedShapesPool.empty()) return;

  for (const auto& shape : FSelectedShapesPool) FSelectedBox.Extend(GetBoundBoxWithCompensation(*shape));
  // Inflated here once, which is why the static shapes below are compared without a radius.
  FSelectedBox = FSelectedBox.InflatedRect(FCoedgeSearchRadius);
  std::erase_if(FStaticShapesPool, [this](const auto& shape) {
    const TRect2D box = GetBoundBoxWithCompensation(*shape);
    if (!box.IntersectWith(FSelectedBox)) return true;
    // One static shape centred in the selected area, as a part lying in a hole would be, is enough
    // to clear the flag.
    if (FSelectedBox.Contains(box.Center(), kCoincidence)) FSelectedShapeIgnoreHole = false;
    return false;
  });
}

}  // namespace sheetnest
