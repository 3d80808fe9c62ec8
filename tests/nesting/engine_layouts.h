/*
 * Wraps document parts and plates in the engine's part and space types and builds placements and
 * whole sheets from them. AdapterOf and SpaceOf feed PlacedAt and LayoutOn. A call makes a new
 * object, so two spaces made from one plate are different pointers.
 */
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "nesting/engine_adapters.h"
#include "platform/engine/engine_result.h"
#include "support/sample_parts.h"

namespace sheetnest {

// Layouts made by hand, for what the engine itself would seldom or never report.

inline std::shared_ptr<INestPart> AdapterOf(TWyxNestPart& part) {
  return std::make_shared<TWyxNestPartGon>(part, part.GetPartParam());
}

template <class PlateOrSheet>
std::shared_ptr<INestSpace> SpaceOf(PlateOrSheet& stock) {
  return std::make_shared<TWyxNestSpaceGon>(stock, TNsPlateParam{});
}

inline TNestedPartResultPtr PlacedAt(std::shared_ptr<INestPart> part, TPoint2D place,
                                     int group_id = TNestedPartResult::kNoGroup, double rotation = 0) {
  // The constructor takes the rotation before the place, the other way round than this helper.
  return std::make_shared<TNestedPartResult>(std::move(part), rotation, place, group_id);
}

inline std::shared_ptr<TNestedPlateResult> LayoutOn(std::shared_ptr<INestSpace> space, TNestedPartResults parts,
                                                    int amount = 1) {
  auto sheet = std::make_shared<TNestedPlateResult>(std::move(space), std::move(parts));
  sheet->Amount = amount;
  return sheet;
}

}  // namespace sheetnest
