#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sheetnest {

/// How the user writes numbers. Files never depend on it.
struct TNumberFormat {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";

  /// Formatted numbers with each '.' turned into the decimal separator.
  [[nodiscard]] std::string Localize(std::string_view numbers) const;
  /// Nothing unless the whole trimmed text is a finite number with this decimal separator and no grouping.
  [[nodiscard]] std::optional<double> TryParse(std::string_view text) const;
};

/// The host sets it before it starts other threads.
[[nodiscard]] TNumberFormat& NumberFormat();

}  // namespace sheetnest
