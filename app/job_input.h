#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "model/document/nest_document.h"

namespace sheetnest {

/// Lines for the user, each of which names its file.
struct TImportRemarks {
  std::vector<std::string> Refusals;  ///< Parts are missing from the job.
  std::vector<std::string> Warnings;  ///< The parts are in the job, but may not be what was meant.
};

/// Adds the parts that can be made of the command's files, with its gap and rotations.
[[nodiscard]] TImportRemarks AddParts(const TNestCommand& command, TCADNestDocument& document);
/// Adds the command's plates, with its margin. Throws for a drawing that is no plate.
void AddPlates(const TNestCommand& command, TCADNestDocument& document);

}  // namespace sheetnest
