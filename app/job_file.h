#pragma once

#include <memory>
#include <string>

#include "model/document/nest_document.h"

namespace sheetnest {

// A job file is the document's XML and, for each sheet that is in path-edit mode, that sheet's memento.

void SaveJob(const TCADNestDocument& document, const std::string& file_name);
/// In the mode in which it was saved. Throws `EFileError` naming the file.
[[nodiscard]] std::shared_ptr<TCADNestDocument> LoadJob(const std::string& file_name);

}  // namespace sheetnest
