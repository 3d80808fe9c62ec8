#pragma once

#include "platform/engine/engine_result.h"
#include "platform/engine/rules/nest_job.h"

namespace sheetnest {

/// The layout in the host's terms.
[[nodiscard]] std::shared_ptr<TNestResult> MakeResult(const TNestJob& job, const TLayout& layout);

/// The parts of a piece, at their places on the sheet.
[[nodiscard]] std::vector<TNestGroupMember> MembersOf(const TNestJob& job, const TPiece& piece);

}  // namespace sheetnest
