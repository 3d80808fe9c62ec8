#include "platform/kernel/text_metrics.h"

#include <array>
#include <string_view>

#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr double kNarrowAdvance = 0.6;
constexpr double kWideAdvance = 1.0;
/// The room left free on either side of a glyph.
constexpr double kSideBearing = 0.1;
// A glyph is drawn on a grid of 4 by 6 steps, which fills a narrow advance but for its bearings.
constexpr double kGridStep = (kNarrowAdvance - 2 * kSideBearing) / 4;
constexpr double kGridRows = 6;
/// The height of a small letter, against that of a capital.
constexpr double kSmallLetterHeight = 2.0 / 3.0;

struct TCodeRange {
  char32_t First;
  char32_t Last;
  double Advance;
};

constexpr auto kOtherThanNarrow = std::to_array<TCodeRange>({
    {0x0300, 0x036F, 0},               // Combining accents
    {0x1100, 0x115F, kWideAdvance},    // Hangul initials
    {0x200B, 0x200F, 0},               // Joiners and direction marks
    {0x2E80, 0xA4CF, kWideAdvance},    // Radicals, CJK punctuation, kana, ideographs, Yi
    {0xAC00, 0xD7A3, kWideAdvance},    // Hangul syllables
    {0xF900, 0xFAFF, kWideAdvance},    // Compatibility ideographs
    {0xFE30, 0xFE6F, kWideAdvance},    // Vertical and small forms
    {0xFF00, 0xFF60, kWideAdvance},    // Full-width letters
    {0xFFE0, 0xFFE6, kWideAdvance},    // Full-width signs
    {0x20000, 0x3FFFD, kWideAdvance},  // The ideographic planes
});

constexpr char32_t kFirstGlyph = U'!';
constexpr char32_t kLastGlyph = U'~';

// The glyphs from '!' to '~'. Each is a list of strokes parted by spaces, and each stroke a run of grid points, one
// digit for the column (0 to 4) and one for the row (0 to 6, the base line being 0). Small letters have none: they are
// their capitals, lower.
constexpr auto kGlyphs = std::to_array<std::string_view>({
    "2622 2120",                                // !
    "1615 3635",                                // "
    "1115 3135 0444 0242",                      // #
    "453616050413334241301001 2026",            // $
    "0046 0515 3141",                           // %
    "4014152635340201102042",                   // &
    "2625",                                     // '
    "36252130",                                 // (
    "16252110",                                 // )
    "2125 0244 0442",                           // *
    "2125 0343",                                // +
    "2110",                                     // ,
    "0343",                                     // -
    "2021",                                     // .
    "0046",                                     // /
    "103041453616050110 0145",                  // 0
    "152620 1030",                              // 1
    "05163645440040",                           // 2
    "05163645443313 334241301001",              // 3
    "30360242",                                 // 4
    "4606033342413000",                         // 5
    "4536160501103041423303",                   // 6
    "064610",                                   // 7
    "13040516364544331302011030414233",         // 8
    "0110304145361605041343",                   // 9
    "2524 2221",                                // :
    "2524 2210",                                // ;
    "450341",                                   // <
    "0242 0444",                                // =
    "054301",                                   // >
    "05163645442322 2120",                      // ?
    "32121434314145361605011040",               // @
    "002640 1333",                              // A
    "00063645443303 3342413000",                // B
    "4536160501103041",                         // C
    "00062644422000",                           // D
    "40000646 0333",                            // E
    "000646 0333",                              // F
    "45361605011030414323",                     // G
    "0006 4046 0343",                           // H
    "1030 2026 1636",                           // I
    "4641301001",                               // J
    "0006 4602 1340",                           // K
    "060040",                                   // L
    "0006234640",                               // M
    "00064046",                                 // N
    "103041453616050110",                       // O
    "00063645443303",                           // P
    "103041453616050110 2240",                  // Q
    "00063645443303 2340",                      // R
    "453616050413334241301001",                 // S
    "0646 2620",                                // T
    "060110304146",                             // U
    "062046",                                   // V
    "0610233046",                               // W
    "0046 0640",                                // X
    "062346 2320",                              // Y
    "06460040",                                 // Z
    "36262030",                                 // [
    "0640",                                     // backslash
    "16262010",                                 // ]
    "142634",                                   // ^
    "0040",                                     // _
    "1625",                                     // `
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "36252413222130",                           // {
    "2026",                                     // |
    "16252433222110",                           // }
    "03143243",                                 // ~
});
static_assert(kGlyphs.size() == kLastGlyph - kFirstGlyph + 1);

bool IsWhiteSpace(char32_t character) {
  return character <= U' ' || character == 0x7F || character == 0xA0 || character == 0x1680 ||
         (character >= 0x2000 && character <= 0x200A) || character == 0x2028 || character == 0x2029 ||
         character == 0x202F || character == 0x205F || character == 0x3000;
}

void AddStroke(TLABPolylineList& strokes, const std::vector<TPoint2D>& points) {
  TLABPolyline stroke;
  for (std::size_t i = 1; i < points.size(); ++i) stroke.emplace_back(TLine2D{points[i - 1], points[i]});
  if (!stroke.empty()) strokes.push_back(std::move(stroke));
}

void AddGlyph(TLABPolylineList& strokes, std::string_view glyph, TPoint2D origin, double row_height) {
  std::vector<TPoint2D> points;
  for (std::size_t i = 0; i <= glyph.size(); ++i) {
    if (i == glyph.size() || glyph[i] == ' ') {
      AddStroke(strokes, points);
      points.clear();
      continue;
    }
    const int column = glyph[i] - '0';
    const int row = glyph[++i] - '0';
    points.push_back(origin + TPoint2D{kSideBearing + column * kGridStep, row * row_height});
  }
}

/// What stands for a character that has no glyph: the room that it takes.
void AddBox(TLABPolylineList& strokes, TPoint2D origin, double advance) {
  const double left = origin.X + kSideBearing;
  const double right = origin.X + advance - kSideBearing;
  AddStroke(strokes, {{left, origin.Y}, {right, origin.Y}, {right, origin.Y + 1}, {left, origin.Y + 1}, {left, origin.Y}});
}

void AddCharacter(TLABPolylineList& strokes, char32_t character, TPoint2D origin) {
  const double advance = CharacterAdvance(character);
  if (advance <= 0 || IsWhiteSpace(character)) return;
  const bool is_small = character >= U'a' && character <= U'z';
  if (is_small) character += U'A' - U'a';
  if (character < kFirstGlyph || character > kLastGlyph) return AddBox(strokes, origin, advance);
  const double row_height = (is_small ? kSmallLetterHeight : 1) / kGridRows;
  AddGlyph(strokes, kGlyphs[character - kFirstGlyph], origin, row_height);
}

}  // namespace

double CharacterAdvance(char32_t character) {
  for (const TCodeRange& range : kOtherThanNarrow) {
    if (character >= range.First && character <= range.Last) return range.Advance;
  }
  return kNarrowAdvance;
}

TLABPolylineList UnitTextStrokes(const std::string& text, double line_pitch) {
  TLABPolylineList strokes;
  double base_line = 0;
  for (const std::string& line : SplitLines(text)) {
    double x = 0;
    for (const char32_t character : DecodeUtf8(line)) {
      AddCharacter(strokes, character, {x, base_line});
      x += CharacterAdvance(character);
    }
    base_line -= line_pitch;
  }
  return strokes;
}

}  // namespace sheetnest
