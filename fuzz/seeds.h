#pragma once

#include <string>
#include <vector>

namespace sheetnest::fuzz {

[[nodiscard]] std::vector<std::string> DrawingSeeds();
[[nodiscard]] std::vector<std::string> MetafileSeeds();

[[nodiscard]] std::vector<std::string> JobSeeds();
[[nodiscard]] std::vector<std::string> PartFileSeeds();
[[nodiscard]] std::vector<std::string> PackageSeeds();

}  // namespace sheetnest::fuzz
