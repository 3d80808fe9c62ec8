#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace sheetnest {

/// The texts of one language.
class TKvLocaleResource {
 public:
  /// Reads UTF-8 lines of the forms `[Section]` and `Key=Text`; others, and those that begin with ';' or '#', are
  /// skipped. A text may stand in double quotes to keep the blanks at its ends, and knows \n, \r, \t and \\.
  explicit TKvLocaleResource(std::string_view ini_text, bool enabled = true);

  /// Whether the texts are to be used at all.
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  /// Replaces `text` when the section has the key; both match in any letter case.
  void ReadStr(std::string_view section, std::string_view key, std::string& text) const;

 private:
  std::map<std::pair<std::string, std::string>, std::string> FTexts;
  bool FEnabled;
};

}  // namespace sheetnest
