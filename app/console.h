#pragma once

#include <iosfwd>

namespace sheetnest {

struct TConsole {
  std::ostream& Out;
  std::ostream& Err;
  bool IsTerminal = false;  ///< Somebody is watching `Err`, so progress is shown there.
};

}  // namespace sheetnest
