/*
 * Converts between '.' and the user's decimal separator, through one shared format object.
 */
#include "platform/host/number_format.h"

#include "platform/base/text.h"

namespace sheetnest {

std::string TNumberFormat::Localize(std::string_view numbers) const {
  return ReplaceAll(numbers, ".", DecimalSeparator);
}

std::optional<double> TNumberFormat::TryParse(std::string_view text) const {
  // With ',' as separator, "1,5" is read as 1.5 but "1.5" is refused, so a '.' meant for grouping
  // is not taken as a decimal point.
  if (DecimalSeparator != "." && text.find('.') != text.npos) return {};
  return TryStrToFloat(ReplaceAll(text, DecimalSeparator, "."));
}

TNumberFormat& NumberFormat() {
  static TNumberFormat format;
  return format;
}

}  // namespace sheetnest
