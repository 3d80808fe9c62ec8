#pragma once

#include <string_view>
#include <vector>

#include "platform/geometry/polyline.h"

namespace sheetnest {

// The letters of all pictures, from any thread. Each character comes from the first installed font that has it; one
// that none has leaves a gap. Lengths are in font sizes, the base line is the x axis, and y runs upward.

/// The font that is tried first, and that a metafile names.
inline constexpr std::string_view kFontFamily = "DejaVu Sans";
// How far a line of text reaches above and below its base line.
inline constexpr double kFontAscent = 0.93;
inline constexpr double kFontDescent = 0.24;

/// For each character, how far it moves the next one on.
[[nodiscard]] std::vector<double> TextAdvances(std::string_view text);
[[nodiscard]] double TextWidth(std::string_view text);
/// The loops that bound the letters; counters run against the loops around them.
[[nodiscard]] TVPolyline2DList TextOutlines(std::string_view text);

/// Frees everything that was loaded. The next text loads it again.
void ReleaseFonts();

}  // namespace sheetnest
