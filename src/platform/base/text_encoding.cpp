#include <array>
#include <cerrno>
#include <cstdint>

#include <iconv.h>

#include "platform/base/scope_guard.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr int kUtf8CodePage = 65001;

// UTF-8 by the number of continuation bytes: the least character that needs so many, and the mark of the first byte.
constexpr std::array<char32_t, 4> kLeastCharacter = {0, 0x80, 0x800, 0x10000};
constexpr std::array<unsigned char, 4> kLeadMark = {0, 0xC0, 0xE0, 0xF0};
constexpr unsigned char kContinuationMark = 0x80;
constexpr int kContinuationBits = 6;
constexpr unsigned char kContinuationMask = 0x3F;

bool IsCharacter(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

char32_t TakeCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  if (lead < kContinuationMark) return lead;
  int following = 3;
  while (lead < kLeadMark[following]) --following;
  if (following == 0) return kReplacement;
  char32_t c = lead - kLeadMark[following];
  for (int i = 0; i < following; ++i) {
    if (text.empty() || (static_cast<unsigned char>(text.front()) & ~kContinuationMask) != kContinuationMark) {
      return kReplacement;
    }
    c = c << kContinuationBits | (text.front() & kContinuationMask);
    text.remove_prefix(1);
  }
  return c >= kLeastCharacter[following] && IsCharacter(c) ? c : kReplacement;
}

std::string AsciiOnly(std::string_view bytes) {
  std::string text;
  for (const char& c : bytes) text += static_cast<unsigned char>(c) < 0x80 ? std::string_view(&c, 1) : kReplacementUtf8;
  return text;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string characters;
  while (!text.empty()) characters += TakeCharacter(text);
  return characters;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string bytes;
  for (char32_t c : text) {
    if (!IsCharacter(c)) c = kReplacement;
    int following = 3;
    while (c < kLeastCharacter[following]) --following;
    bytes += static_cast<char>(kLeadMark[following] | c >> (following * kContinuationBits));
    while (following-- > 0) {
      bytes += static_cast<char>(kContinuationMark | (c >> (following * kContinuationBits) & kContinuationMask));
    }
  }
  return bytes;
}

std::string CodePageToUtf8(std::string_view bytes, int code_page) {
  if (code_page == kUtf8CodePage) return EncodeUtf8(DecodeUtf8(bytes));
  iconv_t converter = iconv_open("UTF-8", ("CP" + std::to_string(code_page)).c_str());
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return AsciiOnly(bytes);
  const TScopeExit close([converter] { iconv_close(converter); });

  std::string text;
  // Answers false at a byte that begins no character. Without input it writes what the converter still holds back.
  const auto convert = [&](char** in, std::size_t* in_left) {
    std::array<char, 4096> buffer;
    char* out = buffer.data();
    std::size_t room = buffer.size();
    const bool sound = iconv(converter, in, in_left, &out, &room) != static_cast<std::size_t>(-1) || errno == E2BIG;
    text.append(buffer.data(), out);
    return sound;
  };
  std::string input(bytes);
  char* in = input.data();
  for (std::size_t left = input.size(); left > 0;) {
    if (convert(&in, &left)) continue;
    convert(nullptr, nullptr);
    text += kReplacementUtf8;
    if (left == 0) break;
    ++in;
    --left;
  }
  convert(nullptr, nullptr);
  return text;
}

}  // namespace sheetnest
