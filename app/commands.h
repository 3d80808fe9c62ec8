#pragma once

#include <string>
#include <vector>

#include "console.h"

namespace sheetnest {

enum class TExitCode {
  Complete = 0,
  Incomplete = 1,  ///< The files are written, but something was refused or did not fit.
  NothingDone = 2,
};

/// Carries out a command line, given without the program's name. The package must be initialized. Never throws.
[[nodiscard]] TExitCode RunCommand(const std::vector<std::string>& arguments, const TConsole& console);

}  // namespace sheetnest
