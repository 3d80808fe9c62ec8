/*
 * Converts text between code points and UTF-16, where a character beyond the first 65536 is split
 * into a first and a second half of ten bits each.
 */
#include "platform/drawing/emf_format.h"

namespace sheetnest::emf {
namespace {

constexpr char32_t kFirstHalf = 0xD800;
constexpr char32_t kSecondHalf = 0xDC00;
constexpr char32_t kHalfRange = 0x400;

bool IsHalf(char32_t unit, char32_t half) { return unit >= half && unit < half + kHalfRange; }

}  // namespace

std::u16string ToUtf16(std::u32string_view text) {
  std::u16string units;
  for (const char32_t character : text) {
    if (character < kFirstPairedCharacter) {
      units += static_cast<char16_t>(character);
    } else {
      units += static_cast<char16_t>(kFirstHalf + (character - kFirstPairedCharacter) / kHalfRange);
      // The remainder needs no subtraction, as 0x10000 is a multiple of 0x400. U+1F600 becomes
      // 0xD83D and 0xDE00.
      units += static_cast<char16_t>(kSecondHalf + character % kHalfRange);
    }
  }
  return units;
}

std::u32string FromUtf16(std::u16string_view text) {
  std::u32string characters;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHalf(unit, kFirstHalf) && i + 1 < text.size() && IsHalf(text[i + 1], kSecondHalf)) {
      // The increment consumes the second half, so the loop does not meet it again as a lone one.
      characters +=
          static_cast<char32_t>(kFirstPairedCharacter + (unit - kFirstHalf) * kHalfRange + (text[++i] - kSecondHalf));
    } else {
      characters += IsHalf(unit, kFirstHalf) || IsHalf(unit, kSecondHalf) ? U'\uFFFD' : unit;
    }
  }
  return characters;
}

}  // namespace sheetnest::emf
