#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "job_summary.h"

namespace sheetnest {

/// Writes the job, the files of each sheet and the summary into an existing folder, and removes the sheet files that an
/// earlier job has left there.
/// `writing` hears of each sheet before its files are written, and once more when all are.
TJobSummary WriteJobFolder(
    const TCADNestDocument& document, const std::string& folder,
    const std::function<void(const TJobSummary& summary, std::size_t written, std::size_t sheets)>& writing = {});

}  // namespace sheetnest
