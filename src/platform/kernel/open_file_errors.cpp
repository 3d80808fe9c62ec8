/*
 * Turns the JSON answer to opening a file into lines of text that carry the file's name, and
 * appends them, so one collector can serve several files.
 */
#include "platform/kernel/open_file_errors.h"

#include <fmt/format.h>

namespace sheetnest {

void TOpenFileErrMsg::LogErrs(const std::string& file_name, const TJson& answer) {
  const auto log = [&](const std::string& text) { FLines.push_back(file_name + ": " + text); };
  // A count of zero adds no line.
  if (const int count = JsonInteger(answer, "UnreadEntity"); count > 0)
    log(fmt::format("entities not read: {}", count));
  if (JsonBool(answer, "MissingFonts")) log("missing fonts: " + JsonString(answer, "MissingFontsNameStr"));
  if (JsonBool(answer, "ViewPortWarning")) log("what is drawn in paper space was left out");
  if (const std::string warning = JsonString(answer, "InnerWarning"); !warning.empty()) log(warning);
}

}  // namespace sheetnest
