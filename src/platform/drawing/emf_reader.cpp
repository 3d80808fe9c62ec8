/*
 * Rebuilds a picture from the bytes of an enhanced metafile. Each record is cut out by its stated
 * size and read through a cursor that cannot leave it. Pen, brush, font, text colour and axes
 * records only update the reader's state, and a stroke, fill or text record adds a step made from
 * that state. A breach of the expected layout throws `EFileError`, so a caller gets a whole
 * picture or none.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/base/text.h"
#include "platform/drawing/emf_format.h"
#include "platform/drawing/metafile.h"

namespace sheetnest {
namespace {

using emf::TRecord;

void Require(bool condition) {
  if (!condition) throw EFileError("The metafile is damaged, or holds records that cannot be read.");
}

/// Reads on through some bytes, and never past their end.
class TCursor {
 public:
  // A view into the caller's bytes, which must outlive it. Copies read on independently.
  explicit TCursor(std::string_view bytes) : FBytes(bytes) {}

  [[nodiscard]] std::size_t Left() const { return FBytes.size(); }

  std::string_view Take(std::size_t count) {
    Require(count <= FBytes.size());
    const std::string_view taken = FBytes.substr(0, count);
    FBytes.remove_prefix(count);
    return taken;
  }
  TCursor& SkipWords(std::size_t count) {
    Take(count * emf::kWordSize);
    return *this;
  }

  std::uint32_t Unsigned(std::size_t size = emf::kWordSize) {
    const std::string_view bytes = Take(size);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
  }
  int Signed() { return static_cast<std::int32_t>(Unsigned()); }
  double Float() {
    const auto number = std::bit_cast<float>(Unsigned());
    Require(std::isfinite(number));
    return number;
  }
  TColor Color() { return static_cast<TColor>(Unsigned() & emf::kColorMask); }
  double Pixels() { return static_cast<double>(Signed()) / emf::kUnitsPerPixel; }
  TPoint2D Point() { return {Pixels(), Pixels()}; }

 private:
  std::string_view FBytes;
};

/// Nothing is reserved by a count from the file, so no more is built than the record has bytes for.
TVPolyline2DList ReadPolylines(TCursor fields) {
  const std::size_t line_count = fields.SkipWords(emf::kRectWords).Unsigned();
  // The skipped word is the total number of points, which the single sizes make redundant.
  TCursor sizes(fields.SkipWords(1).Take(line_count * emf::kWordSize));
  TVPolyline2DList polylines;
  while (sizes.Left() > 0) {
    const std::uint32_t point_count = sizes.Unsigned();
    Require(point_count > 1);
    TVPolyline2D& line = polylines.emplace_back();
    while (line.size() < point_count) line.push_back(fields.Point());
  }
  Require(fields.Left() == 0);
  return polylines;
}

/// The writer selects each object as it makes it, so the last one made is the one in use.
class TEmfReader {
 public:
  TMetafile Read(std::string_view bytes) {
    Require(bytes.size() <= emf::kMaxFileSize);
    TCursor file(bytes);
    for (bool is_first = true;; is_first = false) {
      const auto type = static_cast<TRecord>(file.Unsigned());
      const std::size_t size = file.Unsigned();
      // A size of at least 8 keeps the subtraction below from wrapping and makes every pass
      // advance. The header must be the first record and may not come again.
      Require(size >= emf::kRecordHeadSize && size % emf::kWordSize == 0 && is_first == (type == TRecord::Header));
      const TCursor fields(file.Take(size - emf::kRecordHeadSize));
      if (type == TRecord::EndOfFile) break;
      ReadRecord(type, fields);
    }
    Require(file.Left() == 0);
    return std::move(FPicture);
  }

 private:
  void ReadRecord(TRecord type, TCursor fields) {
    switch (type) {
      case TRecord::Header:
        return ReadHeader(fields);
      case TRecord::SetWorldTransform:
        return ReadAxes(fields);
      case TRecord::CreatePen:
        return ReadPen(fields);
      case TRecord::CreateBrush:
        FBrush = fields.SkipWords(2).Color();
        return;
      case TRecord::CreateFont:
        // The height is stored negative: -192 units are a size of 12 pixels.
        FText.Size = -fields.SkipWords(1).Pixels();
        return;
      case TRecord::SetTextColor:
        FText.Color = fields.Color();
        return;
      case TRecord::PolyPolyline:
        return FPicture.Add(TStroke{ReadPolylines(fields), FPen});
      case TRecord::PolyPolygon:
        return FPicture.Add(TFill{ReadPolylines(fields), FBrush});
      case TRecord::TextOut:
        return ReadText(fields);
      case TRecord::SetBackgroundMode:
      case TRecord::SetPolygonFillMode:
      case TRecord::SetTextAlign:
      case TRecord::SelectObject:
      case TRecord::DeleteObject:
        return;
      default:
        // Unknown records are refused rather than skipped, so that no part of a picture is lost
        // silently.
        Require(false);
    }
  }

  void ReadHeader(TCursor fields) {
    // The two skipped words are the left and top edges, so the right and bottom edges serve as the
    // size.
    const int width = fields.SkipWords(2).Signed();
    const int height = fields.Signed();
    Require(fields.SkipWords(emf::kRectWords).Unsigned() == emf::kSignature);
    Require(std::min(width, height) > 0 && std::max(width, height) <= kMaxPictureSide);
    FPicture = TMetafile(width, height);
  }

  /// The axes are moved and turned only for the text that follows.
  void ReadAxes(TCursor fields) {
    // The first two numbers are the image of the x axis. Its y part is negated as the screen's y
    // runs downward: (0, -1/16) becomes (0, 1/16), an angle of 90 degrees.
    const TPoint2D x_axis{fields.Float(), -fields.Float()};
    // Other coordinates are divided by a fixed 16, so no other scale can be accepted.
    Require(FloatEquals(x_axis.Length() * emf::kUnitsPerPixel, 1));
    FText.Angle = x_axis.Angle();
    FText.Origin = {fields.SkipWords(2).Float(), fields.Float()};
  }

  void ReadPen(TCursor fields) {
    constexpr std::size_t kSlotAndPatternWords = 5;
    FPen.Style = static_cast<TPenStyle>(fields.SkipWords(kSlotAndPatternWords).Unsigned() & emf::kPenStyleMask);
    Require(FPen.Style <= TPenStyle::DashDotDot);
    FPen.Width = static_cast<int>(fields.Pixels());
    FPen.Color = fields.SkipWords(1).Color();
  }

  void ReadText(TCursor fields) {
    constexpr std::size_t kModeScaleAndPointWords = 5;
    // A second cursor from the start of the fields, as the letters are found by their offset and
    // not by reading on.
    TCursor letters = fields;
    const std::size_t unit_count = fields.SkipWords(emf::kRectWords + kModeScaleAndPointWords).Unsigned();
    // The offset counts from the start of the record, so 76 skips 68 bytes of fields. One below 8
    // wraps to a huge count, which `Take` refuses.
    letters.Take(fields.Unsigned() - emf::kRecordHeadSize);
    std::u16string text;
    while (text.size() < unit_count) text += static_cast<char16_t>(letters.Unsigned(sizeof(char16_t)));
    FText.Text = EncodeUtf8(emf::FromUtf16(text));
    FPicture.Add(FText);
  }

  TMetafile FPicture;
  TPen FPen;
  TColor FBrush = clBlack;
  TTextRun FText;
};

}  // namespace

TMetafile TMetafile::FromEmf(std::string_view bytes) { return TEmfReader().Read(bytes); }

}  // namespace sheetnest
