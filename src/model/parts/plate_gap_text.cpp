/*
 * Converts plate gaps between a record and its text, which holds either one number for all sides
 * or four in the order top, right, bottom, left. The functions that take gap text read it with
 * StrToGapParam, change the values through MapValues and write them back with PlateGapRecToStr.
 * Reading is lenient: what cannot be read is replaced by a default or a negative mark and raises
 * no error. The limits and the plate's size are applied in separate steps.
 */
#include "model/parts/plate_gap_text.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "platform/base/text.h"
#include "platform/geometry/tolerance.h"
#include "platform/host/application.h"
#include "platform/host/number_format.h"
#include "platform/host/unit_config.h"

namespace sheetnest {
namespace {

constexpr int kDecimals = 2;
constexpr double kUnreadableSide = -1;
/// What gaps that would swallow the plate leave of it.
constexpr double kNarrowestStrip = 1;

// The cast keeps bytes above 127, as in UTF-8 text, from counting as negative and so as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

/// Takes the first item off a text that is not empty.
std::string_view TakeItem(std::string_view& text) {
  const bool quoted = text.front() == '"';
  if (quoted) text.remove_prefix(1);
  const auto ends_item = [quoted](char c) { return quoted ? c == '"' : c == ';' || IsBlank(c); };
  const std::string_view item(text.begin(), std::ranges::find_if(text, ends_item));
  // A closing quote is dropped with the item, while a semicolon is left for SplitItems. The
  // minimum covers a missing closing quote.
  text.remove_prefix(std::min(item.size() + (quoted ? 1 : 0), text.size()));
  return item;
}

// Blanks or a semicolon part the items, so "1; 2 3" gives three. An empty place counts as an item:
// "1;;2" gives "1", an empty one and "2".
std::vector<std::string_view> SplitItems(std::string_view text) {
  std::vector<std::string_view> items;
  SkipBlanks(text);
  while (!text.empty()) {
    items.push_back(TakeItem(text));
    SkipBlanks(text);
    if (!text.starts_with(';')) continue;
    text.remove_prefix(1);
    SkipBlanks(text);
    // A semicolon at the very end still announces one more item, which is empty.
    if (text.empty()) items.emplace_back();
  }
  return items;
}

double ReadNumber(std::string_view item, double unreadable) {
  const std::size_t last_digit = item.find_last_of("0123456789");
  // Whatever follows the last digit is cut off, so "12.5mm" is read as "12.5".
  const std::string_view number = last_digit == std::string_view::npos ? "" : item.substr(0, last_digit + 1);
  return RoundTo(NumberFormat().TryParse(number).value_or(unreadable), kDecimals);
}

// Works on a copy and maps all five distances, whether or not the sides differ; the flag is left
// alone.
template <class Function>
TPlateGapRec MapValues(TPlateGapRec gap, Function map) {
  for (double* value : {&gap.GapDist, &gap.LGapDist, &gap.RGapDist, &gap.BGapDist, &gap.TGapDist}) *value = map(*value);
  return gap;
}

/// False when the two opposite gaps left nothing of the extent and were narrowed.
bool FitGaps(double& first, double& second, double extent) {
  if (first + second < extent) return true;
  // Both gaps become equal: 70 and 40 on an extent of 100 turn into 49.5 each, which leaves a
  // strip of 1. An extent of 1 or less gives 0.
  first = second = std::max(0.0, (extent - kNarrowestStrip) / 2);
  return false;
}

}  // namespace

std::string TPlateGapUtils::GapParamToStr(bool diff_gap, double gap, double left, double right, double bottom,
                                          double top) {
  // The order differs from that of the parameters and must match the one in StrToGapParam, which
  // skips the blanks at the end.
  return NumberFormat().Localize(diff_gap ? fmt::format("{:.6g}; {:.6g}; {:.6g}; {:.6g}    ", top, right, bottom, left)
                                          : fmt::format("{:.6g}", gap));
}

std::string TPlateGapUtils::PlateGapRecToStr(const TPlateGapRec& gap) {
  return GapParamToStr(gap.DiffGapDist, gap.GapDist, gap.LGapDist, gap.RGapDist, gap.BGapDist, gap.TGapDist);
}

TPlateGapRec TPlateGapUtils::StrToGapParam(std::string_view text, double default_gap) {
  constexpr std::size_t kSides = 4;
  const std::vector<std::string_view> items = SplitItems(text);
  if (items.size() >= kSides) {
    const double top = ReadNumber(items[0], kUnreadableSide);
    const double right = ReadNumber(items[1], kUnreadableSide);
    const double bottom = ReadNumber(items[2], kUnreadableSide);
    const double left = ReadNumber(items[3], kUnreadableSide);
    // One readable side is enough for separate gaps, and the unreadable ones keep their negative
    // mark. If none can be read, the text is treated as a single gap.
    if (std::max({top, right, bottom, left}) >= 0) return {true, top, left, right, bottom, top};
  }
  // Two or three items are not enough for separate sides, so "10; 5" means 10 all round.
  const double gap = items.empty() ? default_gap : ReadNumber(items[0], default_gap);
  return {false, gap, gap, gap, gap, gap};
}

std::string TPlateGapUtils::GapStrToMetricUnit(std::string_view text) {
  TPlateGapRec gap = StrToGapParam(text, 0);
  GapRecToMetricUnit(gap);
  return PlateGapRecToStr(gap);
}

std::string TPlateGapUtils::GapStrToLocalUnit(std::string_view text) {
  const auto to_local = [](double value) { return AppSys().GetUnitConfig().MetricToLocalD(value, kDecimals); };
  return PlateGapRecToStr(MapValues(StrToGapParam(text, 0), to_local));
}

void TPlateGapUtils::GapRecToMetricUnit(TPlateGapRec& gap) {
  gap = MapValues(gap, [](double value) { return AppSys().GetUnitConfig().LocalToMetric(value); });
}

void TPlateGapUtils::ValidateGapRec(TPlateGapRec& gap, double min_gap, double max_gap) {
  // The upper limit is applied last and wins if the limits cross: with 5 and 3 the result is 3. In
  // ValidateGapStr the lower one wins, and the result is 5.
  gap = MapValues(gap, [=](double value) { return RoundTo(std::min(std::max(value, min_gap), max_gap), kDecimals); });
}

bool TPlateGapUtils::ValidateGapStr(std::string& text, double plate_width, double plate_height, double min_gap,
                                    double max_gap) {
  const auto limit = [=](double value) { return std::max(min_gap, std::min(max_gap, value)); };
  TPlateGapRec gap = MapValues(StrToGapParam(text, min_gap), limit);
  bool fits = false;
  if (gap.DiffGapDist) {
    const bool fits_across = FitGaps(gap.LGapDist, gap.RGapDist, plate_width);
    // FitGaps stands before the `&&` so that the height is fitted even when the width was not
    // enough.
    fits = FitGaps(gap.BGapDist, gap.TGapDist, plate_height) && fits_across;
  } else {
    // The same gap is passed for both sides, so twice its size must fit the shorter extent: 40 on
    // a plate of 100 by 60 becomes 29.5.
    fits = FitGaps(gap.GapDist, gap.GapDist, std::min(plate_width, plate_height));
  }
  text = PlateGapRecToStr(gap);
  // False tells of gaps narrowed to fit the plate; a value moved by the limits is not reported.
  return fits;
}

std::string TPlateGapUtils::EllipseGapStr(const std::string& text, int max_length) {
  constexpr int kDots = 3;
  // Length is counted in decoded characters, not bytes, and without the blanks around the text.
  if (std::ssize(DecodeUtf8(Trim(text))) <= max_length) return text;
  // There is no room for text beside the dots here: a length of 2 gives two dots, and a negative
  // one gives three.
  if (max_length <= kDots) return std::string(max_length < 0 ? kDots : max_length, '.');
  return EncodeUtf8(DecodeUtf8(text).substr(0, max_length - kDots)) + std::string(kDots, '.');
}

}  // namespace sheetnest
