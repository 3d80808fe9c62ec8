/*
 * Checks how plate gaps are read from text, converted between units, held within limits and
 * shortened for display, mostly with tables of input and expected result.
 */
#include "model/parts/plate_gap_text.h"

#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/host/application.h"
#include "platform/host/number_format.h"
#include "platform/host/unit_config.h"

namespace sheetnest {
namespace {

TPlateGapRec Single(double gap) { return {false, gap, gap, gap, gap, gap}; }

TEST(PlateGapText, ReadsOneGapOrFourSides) {
  // Four values a; b; c; d are stored in the order a, d, b, c, a, with -1 for a side that is
  // missing or unreadable. Fewer than four fields give a single gap, taken from the first.
  const std::vector<std::pair<std::string, TPlateGapRec>> cases{
      {"4; 2; 3; 1    ", {true, 4, 1, 2, 3, 4}},
      {" 4 2\t3 ; 1mm;9", {true, 4, 1, 2, 3, 4}},
      {"5;x;x;x", {true, 5, -1, -1, -1, 5}},
      {"1;2;3;", {true, 1, -1, 2, 3, 1}},
      {"1;;3;4", {true, 1, 4, -1, 3, 1}},
      {"\"7 mm\" 2 3", Single(7)},
      {"10mm", Single(10)},
      {"1.234", Single(1.23)},
      {"1;2;3", Single(1)},
      {"-1;-1;-1;-1", Single(-1)},
      {"abc", Single(0.12)},
      {"\"", Single(0.12)},
      {"  ", Single(0.123)},
  };
  for (const auto& [text, gap] : cases) EXPECT_EQ(TPlateGapUtils::StrToPlateGapRec(text, 0.123), gap) << text;
}

TEST(PlateGapText, FollowsTheUsersUnitAndDecimalSeparator) {
  const TScopedValue inches(AppSys().GetUnitConfig().IsInch, true);
  const TScopedValue comma(NumberFormat().DecimalSeparator, ",");
  EXPECT_EQ(TPlateGapUtils::GapStrToMetricUnit("0,5"), "12,7");
  EXPECT_EQ(TPlateGapUtils::GapStrToLocalUnit("25,4; 10; 0; 50,8"), "1; 0,39; 0; 2    ");
}

TEST(PlateGapText, KeepsGapsWithinTheLimitsAndThePlate) {
  // Opposite sides, first with third and second with fourth, must total less than 100 and 50. Thus
  // 30 and 20 do not fit, and both become 50 / 2 - 0.5 = 24.5. Clamping to 1 and 60 alone still
  // counts as fitting.
  const struct {
    std::string Text;
    std::string Valid;
    bool Fits;
  } cases[] = {
      {"5", "5", true},
      {"", "1", true},
      {"25", "24.5", false},
      {"500; 0; 2; 3", "60; 1; 2; 3    ", true},
      {"1; 30; 2; 20", "1; 24.5; 2; 24.5    ", false},
      {"60; 30; 40; 20", "49.5; 24.5; 49.5; 24.5    ", false},
  };
  for (auto [text, valid, fits] : cases) {
    EXPECT_EQ(TPlateGapUtils::ValidateGapStr(text, 50, 100, 1, 60), fits) << valid;
    EXPECT_EQ(text, valid);
  }
  TPlateGapRec gap{true, 0, 1.239, 99, 3, 4};
  TPlateGapUtils::ValidateGapRec(gap, 1, 10);
  EXPECT_EQ(gap, (TPlateGapRec{true, 1, 1.24, 10, 3, 4}));
}

TEST(PlateGapText, ShortensByCharacters) {
  // The text counts as five characters: trailing spaces are ignored, and a multi-byte character
  // counts once. Length 4 leaves one character and three dots.
  const std::vector<std::pair<int, std::string>> cases{{5, "1毫米45  "}, {4, "1..."}, {3, "..."},
                                                       {2, ".."},        {0, ""},     {-1, "..."}};
  for (const auto& [length, text] : cases) EXPECT_EQ(TPlateGapUtils::EllipseGapStr("1毫米45  ", length), text);
}

}  // namespace
}  // namespace sheetnest
