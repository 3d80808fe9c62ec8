#pragma once

#include "platform/base/scope_guard.h"
#include "platform/kernel/shapes.h"

namespace sheetnest {

/// Lets the owner of a list, if it has one, take all that happens to the list in a scope as one change.
[[nodiscard]] inline auto ShapesUpdateScope(const TWyxShapes& shapes) {
  IShapesOwner* owner = shapes.GetOwner();
  if (owner) owner->BeginShapesUpdate();
  return TScopeExit([owner] {
    if (owner) owner->EndShapesUpdate();
  });
}

}  // namespace sheetnest
