#pragma once

#include <memory>

#include "platform/kernel/dxf/dxf_encoding.h"
#include "platform/kernel/dxf/dxf_record.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest::dxf {

// Each is null for a text that shows nothing. The alignment is worked into the position.

/// A TEXT, an ATTRIB or an ATTDEF.
[[nodiscard]] std::shared_ptr<TWyxShape> ReadText(const TRecord& record, const TMatrix2D& to_model,
                                                  const TEncoding& encoding);
[[nodiscard]] std::shared_ptr<TWyxShape> ReadMText(const TRecord& record, const TMatrix2D& to_model,
                                                   const TEncoding& encoding);

}  // namespace sheetnest::dxf
