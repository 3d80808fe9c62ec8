#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sheetnest {

/// The pieces between the separators, without the `skipped` characters at their starts and without empty ones.
/// A stretch between two single or two double quotes is not split; a lone quote, such as an inch sign, is plain text.
[[nodiscard]] std::vector<std::string> SplitOutsideQuotes(std::string_view text, std::string_view separators,
                                                          std::string_view skipped = {});

}  // namespace sheetnest
