#pragma once

#include <memory>
#include <optional>

#include "platform/kernel/dxf/dxf_drawing.h"
#include "platform/kernel/shape.h"

namespace sheetnest::dxf {

/// From the plane that an entity's extrusion direction gives it to the drawing, as seen from above.
[[nodiscard]] TMatrix2D PlaneOf(const TRecord& record);

/// The shape of an entity other than an insert, mapped into millimetres by `to_model`. Null for one that draws nothing,
/// and nothing for one that cannot be read.
[[nodiscard]] std::optional<std::shared_ptr<TWyxShape>> ReadShape(const TEntity& entity, const TMatrix2D& to_model,
                                                                  const TEncoding& encoding);

}  // namespace sheetnest::dxf
