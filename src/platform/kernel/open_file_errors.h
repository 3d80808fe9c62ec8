#pragma once

#include <string>
#include <vector>

#include "platform/base/json.h"

namespace sheetnest {

/// Collects what the answers of `TCADDocument::LoadFromFile` report, as lines for the user.
class TOpenFileErrMsg {
 public:
  void LogErrs(const std::string& file_name, const TJson& answer);
  /// Each begins with the name of its file.
  [[nodiscard]] const std::vector<std::string>& Lines() const { return FLines; }

 private:
  std::vector<std::string> FLines;
};

}  // namespace sheetnest
