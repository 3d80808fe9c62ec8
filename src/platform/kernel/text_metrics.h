#pragma once

#include <string>

#include "platform/geometry/path.h"

namespace sheetnest {

// The fixed metrics that size and mark texts, in text heights. A line of text stands on its base line, one height tall.

/// How far the character moves the next one along: 0 for marks that combine with another, 1 for wide characters of
/// the East Asian scripts, 0.6 for anything else.
[[nodiscard]] double CharacterAdvance(char32_t character);

/// The strokes that mark an upright text of height 1 whose first base line begins at the origin; each further line
/// lies `line_pitch` lower. A character's strokes stay within its advance and between its base line and one height
/// above it. Letters, digits and signs of ASCII have glyphs of their own, small letters being smaller capitals; any
/// other character that takes room is marked by a box, and white space by nothing.
[[nodiscard]] TLABPolylineList UnitTextStrokes(const std::string& text, double line_pitch);

}  // namespace sheetnest
