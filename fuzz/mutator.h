#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "targets.h"

namespace sheetnest::fuzz {

/// Changes numbers, handles, names, elements or entities so that the input stays well-formed and gets past the parser.
/// Pieces are also taken from `donor`, another input of that syntax. Nothing when the input has no such structure.
[[nodiscard]] std::optional<std::string> MutateStructure(TSyntax syntax, std::string_view input, std::string_view donor,
                                                         unsigned seed);

}  // namespace sheetnest::fuzz
