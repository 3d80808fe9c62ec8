#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry/point.h"

namespace sheetnest::dxf {

// The group codes that the reader and the writer use. A point's Y and Z have the code of its X plus 10 and 20.
inline constexpr int kType = 0;
inline constexpr int kText = 1;
inline constexpr int kName = 2;
inline constexpr int kMoreText = 3;
inline constexpr int kLineType = 6;
inline constexpr int kLayer = 8;
inline constexpr int kVariable = 9;
inline constexpr int kPoint = 10;
inline constexpr int kSecondPoint = 11;
inline constexpr int kToY = 10;
inline constexpr int kToZ = 20;
inline constexpr int kSize = 40;  ///< A radius, or the height of a text.
inline constexpr int kBulge = 42;
inline constexpr int kAngle = 50;
inline constexpr int kEndAngle = 51;
inline constexpr int kInvisible = 60;
inline constexpr int kColor = 62;
inline constexpr int kHasFollowers = 66;
inline constexpr int kPaperSpace = 67;
inline constexpr int kFlags = 70;
inline constexpr int kTextFlips = 71;
inline constexpr int kExtrusion = 210;
inline constexpr int kComment = 999;

/// Bit of `kFlags` for polylines and splines.
inline constexpr int kClosedBit = 1;
// Bits of `kTextFlips`.
inline constexpr int kBackwardsBit = 2;
inline constexpr int kUpsideDownBit = 4;

/// The comment that names the kind of a file begins so.
inline constexpr std::string_view kKindComment = "sheetnest kind: ";

/// Two lines of the file. The readers throw `EFileError` for a value that is no finite number.
struct TGroup {
  int Code = 0;
  int Line = 0;
  std::string_view Value;

  [[nodiscard]] double Float() const;
  [[nodiscard]] int Integer() const;
};

/// A type and the groups up to the next one. Where a code repeats, the readers take its first value.
struct TRecord {
  std::string Type;  ///< In capitals.
  std::span<const TGroup> Groups;

  [[nodiscard]] const TGroup* Find(int code) const;
  [[nodiscard]] double Float(int code, double absent = 0) const;
  [[nodiscard]] int Integer(int code, int absent = 0) const;
  [[nodiscard]] TPoint2D Point(int code) const { return {Float(code), Float(code + kToY)}; }
  [[nodiscard]] std::string_view Raw(int code) const;
  /// A name in the form by which it is looked up: trimmed and in capitals.
  [[nodiscard]] std::string Key(int code) const;
  [[nodiscard]] std::vector<double> Floats(int code) const;
  [[nodiscard]] std::vector<TPoint2D> Points(int code) const;
};

/// The point of the model; throws `EFileError` for one that lies further out than any drawing reaches.
TPoint2D CheckedPoint(TPoint2D point);

/// The groups up to and with the end mark. They view `bytes`.
[[nodiscard]] std::vector<TGroup> SplitGroups(std::string_view bytes);
[[nodiscard]] std::vector<TRecord> SplitRecords(std::span<const TGroup> groups);

}  // namespace sheetnest::dxf
