#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sheetnest {

// All text is UTF-8. Letter case is that of ASCII; numbers never depend on the locale.

/// Without the blanks and control characters at both ends.
[[nodiscard]] std::string Trim(std::string_view text);
[[nodiscard]] std::string UpperCase(std::string_view text);
[[nodiscard]] bool SameText(std::string_view a, std::string_view b);
[[nodiscard]] std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
/// The lines of a text, whether they end in CR, LF or CR LF.
[[nodiscard]] std::vector<std::string> SplitLines(std::string_view text);

/// One element for each character. A malformed sequence becomes U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);
[[nodiscard]] std::string EncodeUtf8(std::u32string_view text);
/// Text in a Windows code page (1252, 936, ...) as UTF-8. What cannot be converted becomes U+FFFD.
[[nodiscard]] std::string CodePageToUtf8(std::string_view bytes, int code_page);

/// The shortest text that reads back as exactly this value.
[[nodiscard]] std::string FloatToStr(double value);
/// Nothing unless the whole trimmed text is a finite number.
[[nodiscard]] std::optional<double> TryStrToFloat(std::string_view text);
[[nodiscard]] std::optional<int> TryStrToInt(std::string_view text);

using TFormatArg = std::variant<std::int64_t, std::uint64_t, double, std::string_view>;

/// Fills the printf placeholders of a message ("%d", "%s", "%.2f", "%%"). Patterns come from locale files, so one that
/// does not suit its arguments is answered as it stands.
[[nodiscard]] std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args);

}  // namespace sheetnest
