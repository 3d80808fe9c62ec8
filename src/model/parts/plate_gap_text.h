#pragma once

#include <string>
#include <string_view>

#include "platform/engine/nest_params.h"

namespace sheetnest {

/// A plate's gap as the one line of text that the user edits: one number, or four in the order top, right, bottom,
/// left. Nothing here throws.
struct TPlateGapUtils {
  [[nodiscard]] static std::string GapParamToStr(bool diff_gap, double gap, double left, double right, double bottom,
                                                 double top);
  [[nodiscard]] static std::string PlateGapRecToStr(const TPlateGapRec& gap);
  /// Numbers are rounded to two decimals, and may be followed by a unit. An unreadable side reads as -1, an unreadable
  /// single gap as `default_gap`.
  [[nodiscard]] static TPlateGapRec StrToGapParam(std::string_view text, double default_gap);
  [[nodiscard]] static TPlateGapRec StrToPlateGapRec(std::string_view text, double default_gap) {
    return StrToGapParam(text, default_gap);
  }

  // Between millimetres and the user's unit of length.
  [[nodiscard]] static std::string GapStrToMetricUnit(std::string_view text);
  [[nodiscard]] static std::string GapStrToLocalUnit(std::string_view text);
  static void GapRecToMetricUnit(TPlateGapRec& gap);

  /// Brings every value within the limits and rounds it to two decimals.
  static void ValidateGapRec(TPlateGapRec& gap, double min_gap, double max_gap);
  /// Rewrites the text within the limits. False when it also had to shrink to leave something of the plate.
  static bool ValidateGapStr(std::string& text, double plate_width, double plate_height, double min_gap,
                             double max_gap);
  /// At most `max_length` characters, ending in dots where it was cut.
  [[nodiscard]] static std::string EllipseGapStr(const std::string& text, int max_length);
};

}  // namespace sheetnest
