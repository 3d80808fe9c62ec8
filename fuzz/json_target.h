#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sheetnest::fuzz {

/// Gives the text to every reader of JSON. True when it is JSON at all.
bool RunJson(std::string_view input);
[[nodiscard]] std::vector<std::string> JsonSeeds();

}  // namespace sheetnest::fuzz
