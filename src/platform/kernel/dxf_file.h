#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/document.h"

namespace sheetnest {

/// Fills the model and the blocks of an empty document from the model space of an ASCII drawing, in millimetres, and
/// cleans them as `CADConfig().Import` says. Answers the JSON text of `TCADDocument::LoadFromFile`.
/// Throws `EFileError`, without a file name and with the document still empty, for anything that is no sound drawing.
std::string ReadDxf(std::string_view bytes, TCADDocument& document);

/// The cut file: the plate's curves on layer PLATE, then the strokes of `paths` as they are cut, in cutting order, on
/// the layers CUT, MARK and NOCUT. Each insert of `paths` becomes one INSERT. `ReadDxf` reads the kind name back.
[[nodiscard]] std::string WriteDxf(const TWyxShapes& paths, const TWyxShapeList& plate, std::string_view kind_name);

}  // namespace sheetnest
