#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// What the writer and the reader of enhanced metafiles share. A file is a run of records, each of which is its type,
/// its size in bytes and its fields, all as little-endian words of 32 bits.
namespace sheetnest::emf {

enum class TRecord : std::uint32_t {
  Header = 1,
  PolyPolyline = 7,
  PolyPolygon = 8,
  EndOfFile = 14,
  SetBackgroundMode = 18,
  SetPolygonFillMode = 19,
  SetTextAlign = 22,
  SetTextColor = 24,
  SetWorldTransform = 35,
  SelectObject = 37,
  CreateBrush = 39,
  DeleteObject = 40,
  CreateFont = 82,
  TextOut = 84,
  CreatePen = 95,
};

inline constexpr std::size_t kWordSize = 4;
inline constexpr std::size_t kRecordHeadSize = 2 * kWordSize;
inline constexpr std::size_t kRectWords = 4;
inline constexpr std::size_t kMaxFileSize = std::size_t{512} << 20;
inline constexpr std::uint32_t kSignature = 0x464D4520;

/// Coordinates are whole numbers, so they count parts of a pixel, and the world transform scales them down.
inline constexpr int kUnitsPerPixel = 16;
inline constexpr std::uint32_t kColorMask = 0xFFFFFF;
inline constexpr std::uint32_t kPenStyleMask = 0xF;

/// Texts are UTF-16, in which a character from this one on takes two units.
inline constexpr char32_t kFirstPairedCharacter = 0x10000;
[[nodiscard]] std::u16string ToUtf16(std::u32string_view text);
/// Half a pair becomes U+FFFD.
[[nodiscard]] std::u32string FromUtf16(std::u16string_view text);

}  // namespace sheetnest::emf
