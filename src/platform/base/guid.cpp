#include "platform/base/guid.h"

#include <algorithm>
#include <charconv>
#include <random>

namespace sheetnest {
namespace {

constexpr std::string_view kLayout = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";

}  // namespace

TGUID CreateGUID() {
  thread_local std::random_device source;
  TGUID guid;
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < guid.Bytes.size(); ++i) {
    bits = i % sizeof bits == 0 ? source() : bits >> 8;
    guid.Bytes[i] = static_cast<std::uint8_t>(bits);
  }
  // The version and variant bits of a random identifier (RFC 4122).
  guid.Bytes[6] = (guid.Bytes[6] & 0x0F) | 0x40;
  guid.Bytes[8] = (guid.Bytes[8] & 0x3F) | 0x80;
  return guid;
}

std::string GUIDToString(const TGUID& guid) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(kLayout);
  std::size_t at = 0;
  for (const std::uint8_t byte : guid.Bytes) {
    at = kLayout.find('x', at);
    text[at++] = kDigits[byte / 16];
    text[at++] = kDigits[byte % 16];
  }
  return text;
}

std::optional<TGUID> TryStringToGUID(std::string_view text) {
  if (!std::ranges::equal(text, kLayout, [](char c, char wanted) { return wanted == 'x' || c == wanted; })) return {};
  TGUID guid;
  std::size_t at = 0;
  for (std::uint8_t& byte : guid.Bytes) {
    at = kLayout.find('x', at) + 2;
    const char* end = text.data() + at;
    if (std::from_chars(end - 2, end, byte, 16).ptr != end) return {};
  }
  return guid;
}

}  // namespace sheetnest
