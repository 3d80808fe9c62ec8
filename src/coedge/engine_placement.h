#pragma once

#include <memory>

#include "model/sheets/nested_part.h"
#include "platform/engine/engine_result.h"

namespace sheetnest {

/// A placement, on no sheet yet, that lies where the engine has put the part. Throws `EInvalidCast` for a part of a
/// run that stands for no part of a document.
[[nodiscard]] inline std::shared_ptr<TWyxNestedPart> InstanceOf(const TNestedPartResult& placed) {
  auto& part = Cast<TWyxNestPart>(placed.GetPart()->GetIENestPart());
  return part.Instance(placed.GetRotation(), PlacementOffsetOf(part, placed.GetRotation(), placed.GetTranslation()));
}

}  // namespace sheetnest
