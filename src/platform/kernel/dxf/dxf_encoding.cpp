/*
 * Converts texts between the bytes of a DXF file and UTF-8. SetVersion and SetCodePage set the two
 * fields that Decode reads, so they have to run before a file's texts are decoded; until then the
 * defaults hold, western and not Unicode. Decode settles the encoding of the whole string first
 * and then has ResolveEscapes replace the escapes that TakeEscape recognises. EncodeText is the
 * way back. PlainText and PlainMText take decoded text and strip its markup, the second finishing
 * with a call of the first.
 */
#include "platform/kernel/dxf/dxf_encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "platform/base/text.h"

namespace sheetnest::dxf {
namespace {

constexpr std::string_view kFirstUnicodeVersion = "AC1021";

// "\U+XXXX" is a UTF-16 unit; "\M+nXXXX" is two bytes of the n-th of these code pages.
constexpr std::size_t kHexDigits = 4;
constexpr std::size_t kEscapeHead = 3;
// The digit n counts from 1: "\M+1" picks the first entry, 932, and "\M+5" the last, 936.
constexpr std::array kEscapeCodePages{932, 950, 949, 1361, 936};

constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kSurrogateCount = 0x400;
constexpr char32_t kFirstPaired = 0x10000;

// Nothing unless four characters are left and from_chars consumes them to the end: "00B0" gives
// 176, "00G0" stops early and fails.
std::optional<unsigned> HexAt(std::u32string_view text, std::size_t at) {
  if (at + kHexDigits > text.size()) return std::nullopt;
  const std::string digits = EncodeUtf8(text.substr(at, kHexDigits));
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  return std::from_chars(digits.data(), end, value, 16).ptr == end ? std::optional(value) : std::nullopt;
}

void AppendUnit(char32_t unit, std::u32string& text) {
  // The subtractions are unsigned, so a unit below the range wraps to a huge number and one
  // comparison tests both bounds. D83D followed by DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 =
  // 0x1F600.
  if (unit - kLowSurrogate < kSurrogateCount && !text.empty() && text.back() - kHighSurrogate < kSurrogateCount) {
    text.back() = kFirstPaired + (text.back() - kHighSurrogate) * kSurrogateCount + (unit - kLowSurrogate);
  } else if (unit != 0) {
    text += unit;
  }
}

/// Appends the character of the escape that `rest` begins with, and answers the escape's length; 0 without one.
std::size_t TakeEscape(std::u32string_view rest, std::u32string& text) {
  if (rest.starts_with(U"\\U+") || rest.starts_with(U"\\u+")) {
    const auto unit = HexAt(rest, kEscapeHead);
    if (unit) AppendUnit(*unit, text);
    return unit ? kEscapeHead + kHexDigits : 0;
  }
  // The digits start one place later here, because the digit n stands between the head and them.
  const auto pair = rest.starts_with(U"\\M+") ? HexAt(rest, kEscapeHead + 1) : std::nullopt;
  // A digit of '0' wraps to a huge index and is refused like '6'.
  if (!pair || rest[kEscapeHead] - U'1' >= kEscapeCodePages.size()) return 0;
  const std::string bytes{static_cast<char>(*pair >> 8U), static_cast<char>(*pair)};
  text += DecodeUtf8(CodePageToUtf8(bytes, kEscapeCodePages[rest[kEscapeHead] - U'1']));
  return kEscapeHead + 1 + kHexDigits;
}

std::string ResolveEscapes(std::u32string_view rest) {
  std::u32string text;
  while (!rest.empty()) {
    const std::size_t taken = TakeEscape(rest, text);
    // A backslash that starts no such escape is copied, so the format codes of an MTEXT reach
    // PlainMText untouched.
    if (taken == 0) text += rest.front();
    rest.remove_prefix(std::max<std::size_t>(taken, 1));
  }
  return EncodeUtf8(text);
}

/// Appends what the code that `rest` begins with, behind its backslash, stands for, and answers the code's length.
std::size_t TakeFormatCode(std::string_view rest, std::string& text) {
  const auto is_one_of = [&](std::string_view codes) { return codes.find(rest.front()) != std::string_view::npos; };
  if (is_one_of("ACFHQSTWcfp")) {
    // Without a semicolon the argument is all that remains. In "H2.5;abc" it is "2.5", and the
    // code is 3 + 2 = 5 long.
    const std::string_view argument = rest.substr(1, rest.find(';') - 1);
    // A stacked fraction is the one argument that is shown: "1#2", "1^2" and "1^ 2" become "1/2".
    // The caret with its blank goes first, or the blank would stay behind.
    if (rest.front() == 'S') text += ReplaceAll(ReplaceAll(ReplaceAll(argument, "^ ", "/"), "^", "/"), "#", "/");
    return std::min(argument.size() + 2, rest.size());
  }
  if (is_one_of("PNX")) {
    text += '\n';
  } else if (is_one_of("~")) {
    text += ' ';
  } else if (!is_one_of("LlOoKk")) {
    // An escaped backslash or brace stands for itself.
    text += rest.front();
  }
  return 1;
}

}  // namespace

// Compared as text, which works because the versions share one form: "AC1032" sorts behind
// "AC1021", "AC1015" and an empty version before it.
void TEncoding::SetVersion(std::string_view version) { FUnicode = UpperCase(Trim(version)) >= kFirstUnicodeVersion; }

void TEncoding::SetCodePage(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, int>, 5> kNamed{
      {{"GB2312", 936}, {"GBK", 936}, {"BIG5", 950}, {"KSC5601", 949}, {"JOHAB", 1361}}};
  const std::string key = UpperCase(Trim(name));
  for (const auto& [known, code_page] : kNamed) {
    if (key == known) FCodePage = code_page;
  }
  for (const std::string_view prefix : {"ANSI_", "DOS"}) {
    // "ANSI_936" gives 936 and "DOS850" gives 850; a rest that is no number gives the western
    // page. A name that matches nothing leaves the page as it was.
    if (key.starts_with(prefix)) FCodePage = TryStrToInt(key.substr(prefix.size())).value_or(kWestern);
  }
}

std::string TEncoding::Decode(std::string_view raw) const {
  const std::u32string as_utf8 = DecodeUtf8(raw);
  // Many writers put UTF-8 into files that claim the default code page; western text hardly ever passes for it.
  const bool is_utf8 = as_utf8.find(U'\uFFFD') == std::u32string::npos && (FUnicode || FCodePage == kWestern);
  return ResolveEscapes(is_utf8 ? as_utf8 : DecodeUtf8(CodePageToUtf8(raw, FCodePage)));
}

std::string EncodeText(std::string_view text) {
  std::string line;
  const auto escape = [&](char32_t unit) { line += fmt::format("\\U+{:04X}", static_cast<unsigned>(unit)); };
  for (const char32_t letter : DecodeUtf8(text)) {
    if (letter >= kFirstPaired) {
      // Splits the letter into two units, the reverse of AppendUnit: U+1F600 becomes
      // "\U+D83D\U+DE00".
      escape(kHighSurrogate + (letter - kFirstPaired) / kSurrogateCount);
      escape(kLowSurrogate + (letter - kFirstPaired) % kSurrogateCount);
    } else if (letter < U' ' || letter > U'~' || letter == U'\\') {
      // The backslash is escaped too, since a literal "\U+00B0" in the text would otherwise be
      // read back as a degree sign.
      escape(letter);
    } else {
      line += static_cast<char>(letter);
    }
  }
  return line;
}

std::string PlainText(std::string_view text) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kSymbols{
      {{"%%C", "⌀"}, {"%%D", "°"}, {"%%P", "±"}, {"%%%", "%"}, {"%%U", ""}, {"%%O", ""}, {"%%K", ""}}};
  std::string plain;
  while (!text.empty()) {
    const std::string head = UpperCase(text.substr(0, kEscapeHead));
    const auto* symbol = std::ranges::find_if(kSymbols, [&](const auto& entry) { return entry.first == head; });
    // Without a match one byte is copied, which carries longer UTF-8 characters across piece by
    // piece.
    plain += symbol == kSymbols.end() ? text.substr(0, 1) : symbol->second;
    text.remove_prefix(symbol == kSymbols.end() ? 1 : kEscapeHead);
  }
  return plain;
}

std::string PlainMText(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const char letter = text.front();
    text.remove_prefix(1);
    if (letter == '\\' && !text.empty()) {
      text.remove_prefix(TakeFormatCode(text, plain));
    } else if (letter != '{' && letter != '}') {
      plain += letter;
    }
  }
  // The caret codes wait until the loop is done, when the carets of stacked fractions have become
  // slashes.
  return PlainText(ReplaceAll(ReplaceAll(plain, "^J", "\n"), "^I", " "));
}

}  // namespace sheetnest::dxf
