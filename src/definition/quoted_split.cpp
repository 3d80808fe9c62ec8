/*
 * Cuts a text into pieces in one pass, jumping from a quote to its partner so that separators
 * between them are passed over. The quotes stay in the piece: `'a,b',c` split at commas gives
 * `'a,b'` and `c`.
 */
#include "definition/quoted_split.h"

namespace sheetnest {

std::vector<std::string> SplitOutsideQuotes(std::string_view text, std::string_view separators,
                                            std::string_view skipped) {
  constexpr auto kNone = std::string_view::npos;
  std::vector<std::string> pieces;
  for (std::size_t start = text.find_first_not_of(skipped); start != kNone;) {
    std::size_t end = start;
    for (; end < text.size() && separators.find(text[end]) == kNone; ++end) {
      const std::size_t closing = text[end] == '"' || text[end] == '\'' ? text.find(text[end], end + 1) : kNone;
      if (closing != kNone) end = closing;
    }
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(skipped, end + 1);
  }
  return pieces;
}

}  // namespace sheetnest
