/*
 * Parses the INI text of one language into a map and looks texts up in it. The constructor does
 * all the parsing, and section and key are put in upper case both there and in the lookup, so the
 * two must stay alike.
 */
#include "platform/host/locale_resource.h"

#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string DecodeText(std::string_view written) {
  constexpr std::string_view kLetters = "nrt\\";
  constexpr std::string_view kMeanings = "\n\r\t\\";
  // The size check keeps a lone quote from counting as both opening and closing.
  if (written.size() >= 2 && written.starts_with('"') && written.ends_with('"')) {
    written = written.substr(1, written.size() - 2);
  }
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The two tables run in parallel, so a letter's index gives its meaning. An unknown escape
    // such as `\x`, or a backslash at the end, stays as written.
    const std::size_t escape =
        written[i] == '\\' && i + 1 < written.size() ? kLetters.find(written[i + 1]) : kLetters.npos;
    text += escape == kLetters.npos ? written[i] : kMeanings[escape];
    if (escape != kLetters.npos) ++i;
  }
  return text;
}

}  // namespace

TKvLocaleResource::TKvLocaleResource(std::string_view ini_text, bool enabled) : FEnabled(enabled) {
  if (ini_text.starts_with(kByteOrderMark)) ini_text.remove_prefix(kByteOrderMark.size());
  std::string section;
  for (const std::string& written : SplitLines(ini_text)) {
    const std::string line = Trim(written);
    if (line.starts_with(';') || line.starts_with('#')) continue;
    if (line.starts_with('[') && line.ends_with(']')) {
      section = UpperCase(Trim(line.substr(1, line.size() - 2)));
    } else if (const std::size_t equals = line.find('='); equals != line.npos) {
      // Only the first '=' divides, so a text may contain more. A repeated key takes the last
      // text, and keys before the first section header belong to an unnamed section.
      FTexts[{section, UpperCase(Trim(line.substr(0, equals)))}] = DecodeText(Trim(line.substr(equals + 1)));
    }
  }
}

void TKvLocaleResource::ReadStr(std::string_view section, std::string_view key, std::string& text) const {
  const auto found = FTexts.find({UpperCase(section), UpperCase(key)});
  if (found != FTexts.end()) text = found->second;
}

}  // namespace sheetnest
