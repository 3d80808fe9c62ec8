#include <type_traits>
#include <utility>

#include <fmt/printf.h>

#include "platform/base/text.h"

namespace sheetnest {
namespace {

/// Widths and precisions of more digits would let a locale file ask for a text of any length.
constexpr std::size_t kMaxFieldDigits = 3;

/// The length of the placeholder that begins the pattern, with its conversion letter; 0 when it is malformed.
std::size_t PlaceholderLength(std::string_view pattern) {
  std::size_t at = pattern.find_first_not_of("-+ 0#", 1);
  const auto skip_number = [&] {
    const std::size_t from = std::exchange(at, pattern.find_first_not_of("0123456789", at));
    return at != pattern.npos && at - from <= kMaxFieldDigits;
  };
  if (!skip_number()) return 0;
  if (pattern[at] == '.') {
    ++at;
    if (!skip_number()) return 0;
  }
  return at + 1;
}

std::optional<std::string> Fill(std::string_view placeholder, const TFormatArg& arg) {
  const auto is_one_of = [placeholder](std::string_view letters) {
    return letters.find(placeholder.back()) != letters.npos;
  };
  return std::visit(
      [&]<class T>(T value) -> std::optional<std::string> {
        if constexpr (std::is_arithmetic_v<T>) {
          if (is_one_of("eEfFgG")) return fmt::sprintf(placeholder, static_cast<double>(value));
        }
        const bool suits = std::is_integral_v<T> ? is_one_of("diuxX") : !std::is_arithmetic_v<T> && is_one_of("s");
        if (!suits) return {};
        return fmt::sprintf(placeholder, value);
      },
      arg);
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args) {
  std::string text;
  const TFormatArg* next = args.begin();
  for (std::string_view rest = pattern; !rest.empty();) {
    if (rest.front() != '%' || rest.starts_with("%%")) {
      text += rest.front();
      rest.remove_prefix(rest.front() == '%' ? 2 : 1);
      continue;
    }
    const std::size_t length = PlaceholderLength(rest);
    if (length == 0 || next == args.end()) return std::string(pattern);
    try {
      const std::optional<std::string> filled = Fill(rest.substr(0, length), *next++);
      if (!filled) return std::string(pattern);
      text += *filled;
    } catch (const fmt::format_error&) {
      return std::string(pattern);
    }
    rest.remove_prefix(length);
  }
  return text;
}

}  // namespace sheetnest
