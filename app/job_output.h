#pragma once

#include <string>

#include "job_summary.h"

namespace sheetnest {

/// Writes the job, the files of each sheet and the summary into an existing folder, and removes the sheet files that an
/// earlier job has left there.
TJobSummary WriteJobFolder(const TCADNestDocument& document, const std::string& folder);

}  // namespace sheetnest
