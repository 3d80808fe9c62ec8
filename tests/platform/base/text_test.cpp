/*
 * Checks conversions between text and numbers, encodings, GUIDs and dates. Parsers return an empty
 * optional for unsuitable text, Format returns the pattern itself, and the decoders put U+FFFD in
 * place of malformed bytes.
 */
#include "platform/base/text.h"

#include <ctime>

#include <gmock/gmock.h>

#include "platform/base/date_time.h"
#include "platform/base/guid.h"

namespace sheetnest {
namespace {

TEST(Text, NumbersAreTheWholeTextAndFinite) {
  EXPECT_EQ(TryStrToFloat(" +1.5e2\t"), 150);
  EXPECT_EQ(TryStrToInt("-2147483648"), -2147483648LL);
  for (const char* text : {"", "+", "+-1", "1,5", "1.5mm", "1 2", "nan", "-inf", "1e999", "0x10"}) {
    EXPECT_FALSE(TryStrToFloat(text)) << text;
    EXPECT_FALSE(TryStrToInt(text)) << text;
  }
  EXPECT_FALSE(TryStrToInt("2147483648"));
  EXPECT_EQ(FloatToStr(100000), "100000");
}

TEST(Text, FormatFillsPlaceholdersOrLeavesAnUnsuitablePattern) {
  EXPECT_EQ(Format("第%d次 %s: %.2f%%", {3, std::string("板"), 71.256}), "第3次 板: 71.26%");
  // The last argument exceeds 32 bits and must not be cut off by a plain %d.
  EXPECT_EQ(Format("%03d|%-3s|%.6g|%.1f|%d", {7, "a", 0.1, 2, std::size_t{5'000'000'000}}),
            "007|a  |0.1|2.0|5000000000");
  for (const char* pattern : {"%s", "%n", "%d %d", "50%", "%.", "%*d", "%999999999d", "%1$d"}) {
    // The single argument is an integer, so these fail through a wrong type, a missing argument,
    // or a width that is absurd or taken from the arguments.
    EXPECT_EQ(Format(pattern, {1}), pattern);
  }
}

TEST(Text, SplitsAndReplaces) {
  // A line break of two characters counts once, and the one at the end starts no further line.
  EXPECT_THAT(SplitLines("a\r\nb\rc\n\nd\n"), testing::ElementsAre("a", "b", "c", "", "d"));
  // Replaced text is not searched again, or this would never finish.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(Trim("\t 板 \n"), "板");
}

TEST(Text, Utf8SurvivesARoundTripAndMalformedBytesAreReplaced) {
  EXPECT_EQ(DecodeUtf8("aé板😀"), U"aé板😀");
  EXPECT_EQ(EncodeUtf8(U"aé板😀"), "aé板😀");
  // Stray, cut short, overlong, a surrogate and beyond the last character.
  for (const std::string bad : {"\x80", "\xE6\x9D", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    // Each malformed sequence yields one replacement, and the valid character after it must
    // survive.
    EXPECT_EQ(DecodeUtf8(bad + "x"), U"\uFFFDx");
  }
}

TEST(Text, ConvertsCodePages) {
  EXPECT_EQ(CodePageToUtf8("\x80\xE9", 1252), "€é");
  // The last byte begins a two-byte character that never ends, so it is replaced.
  EXPECT_EQ(CodePageToUtf8("\xC1\xE3\xBC\xFE\xC1", 936), "零件\uFFFD");
  EXPECT_EQ(CodePageToUtf8("a\xE9", 12345), "a\uFFFD");
  // Each input byte becomes three bytes of UTF-8, so the output is far longer than the input.
  EXPECT_EQ(DecodeUtf8(CodePageToUtf8(std::string(5000, '\x80'), 1252)), std::u32string(5000, U'€'));
}

TEST(Guid, ReadsBackAndRefusesOtherLayouts) {
  const TGUID guid = CreateGUID();
  EXPECT_NE(guid, CreateGUID());
  EXPECT_EQ(TryStringToGUID(GUIDToString(guid)), guid);
  EXPECT_EQ(GUIDToString(TryStringToGUID("{9ce6460b-91a8-4af0-aab8-01c0870000bd}").value()),
            "{9CE6460B-91A8-4AF0-AAB8-01C0870000BD}");
  for (const char* text : {"", "9CE6460B-91A8-4AF0-AAB8-01C0870000BD", "{9CE6460B-91A8-4AF0-AAB8-01C0870000BG}"}) {
    EXPECT_FALSE(TryStringToGUID(text)) << text;
  }
}

TEST(DateTime, FormatsLocalTimeAndCountsDaysFrom1899) {
  // Months count from 0 and years from 1900; -1 leaves it to mktime to find out about daylight
  // saving.
  std::tm local{.tm_sec = 9, .tm_min = 8, .tm_hour = 17, .tm_mday = 6, .tm_mon = 4, .tm_year = 121, .tm_isdst = -1};
  const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&local));
  EXPECT_EQ(FormatDateTime("YYYY-MM-DD hh:mm:ss", moment), "2021-05-06 17:08:09");
  // 25569 days lie between the end of 1899 and 1970. Now() is local and time() is UTC, so they may
  // differ by up to 14 hours, about 0.58 of a day.
  EXPECT_NEAR(Now(), 25569 + static_cast<double>(std::time(nullptr)) / 86400, 0.6);
}

}  // namespace
}  // namespace sheetnest
