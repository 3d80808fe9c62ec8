/*
 * Writes a picture as an enhanced metafile. The body is built first and the header put before it
 * at the end, because the header states the final size and record count. Steps become records in
 * their order, and a pen, brush or font is created only when it differs from the one selected.
 * Strokes and fills rely on axes without shift or turn, so a text changes the axes for itself and
 * then puts them back. Field order and offsets must match what the reader expects.
 */
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/algorithms/containment.h"
#include "platform/base/text.h"
#include "platform/drawing/emf_format.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/metafile.h"
#include "platform/geometry/matrix.h"

namespace sheetnest {
namespace {

using emf::TRecord;

// A file has one pen, one brush and one font at a time, each in a slot of its own. Slot 0 is the file itself.
constexpr int kPenSlot = 1;
constexpr int kBrushSlot = 2;
constexpr int kFontSlot = 3;
constexpr int kSlotCount = 4;

// The objects that every reader has.
constexpr std::uint32_t kNullBrush = 0x80000005;
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr std::uint32_t kSystemFont = 0x8000000D;

// The reference device has 96 pixels to the inch.
constexpr int kDevicePixels = 960;
constexpr int kDeviceMillimetres = 254;

constexpr int kSolidBrush = 0;

/// The fields of one record.
class TFields {
 public:
  TFields& Add(std::initializer_list<std::int64_t> words) {
    // Sixty-four bits hold both negative coordinates and handles such as 0x80000005; the low 32
    // are written, so -1 becomes four bytes of 0xFF.
    for (const std::int64_t word : words) AddBytes(word, emf::kWordSize);
    return *this;
  }

  TFields& Add(TPoint2D pixel) { return Add({UnitsOf(pixel.X), UnitsOf(pixel.Y)}); }

  TFields& AddFloats(std::initializer_list<double> numbers) {
    for (const double number : numbers) Add({std::bit_cast<std::uint32_t>(static_cast<float>(number))});
    return *this;
  }

  /// Filled up with zeros to at least `least_units`, and to a whole word.
  TFields& Add(const std::u16string& text, std::size_t least_units = 0) {
    for (const char16_t unit : text) AddBytes(unit, sizeof unit);
    // Three units get one zero, so that the next field starts on a whole word.
    for (std::size_t i = text.size(); i < least_units || i % 2 != 0; ++i) AddBytes(0, sizeof(char16_t));
    return *this;
  }

  /// A record's bounds are whole pixels.
  TFields& AddBounds(const TRect2D& box) {
    const TPoint2D min = WithinReach(box.MinPoint());
    const TPoint2D max = WithinReach(box.MaxPoint());
    return Add({std::lround(std::floor(min.X)), std::lround(std::floor(min.Y)), std::lround(std::ceil(max.X)),
                std::lround(std::ceil(max.Y))});
  }

  [[nodiscard]] const std::string& Bytes() const { return FBytes; }
  [[nodiscard]] static std::int64_t UnitsOf(double pixels) {
    return std::lround(WithinReach({pixels, 0}).X * emf::kUnitsPerPixel);
  }

 private:
  void AddBytes(std::int64_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) FBytes.push_back(static_cast<char>(value >> (8 * i)));
  }

  std::string FBytes;
};

std::int64_t Count(std::size_t size) { return static_cast<std::int64_t>(size); }

std::string RecordOf(TRecord type, const TFields& fields) {
  const std::int64_t size = Count(emf::kRecordHeadSize + fields.Bytes().size());
  return TFields().Add({static_cast<std::int64_t>(type), size}).Bytes() + fields.Bytes();
}

/// With holes that run against the loops around them, a reader that ignores the fill mode leaves them open too.
TVPolyline2DList WithOpposedHoles(TVPolyline2DList loops) {
  if (loops.size() == 1) return loops;
  const TVPolyline2DTree tree(loops);
  // Depth differs by one between a loop and those directly inside it, so odd and even take turns
  // and such neighbours run in opposite directions.
  for (std::size_t i = 0; i < loops.size(); ++i) loops[i].SetIsClockwise(tree.Nodes()[i].Depth % 2 != 0);
  return loops;
}

class TEmfWriter {
 public:
  explicit TEmfWriter(const TMetafile& picture) : FPicture(picture) {}

  std::string Write() {
    WriteModes();
    for (const TDrawingStep& step : FPicture.Steps()) std::visit([this](const auto& kind) { WriteStep(kind); }, step);
    // The objects still in use at the end are deselected and deleted before the closing record.
    Drop(FPen, kPenSlot, kNullPen);
    Drop(FBrush, kBrushSlot, kNullBrush);
    Drop(FFont, kFontSlot, kSystemFont);
    constexpr int kPaletteOffset = 16;
    constexpr int kEndSize = 20;
    Put(TRecord::EndOfFile, {0, kPaletteOffset, kEndSize});
    if (FBody.size() > emf::kMaxFileSize) throw EGraphics("The picture is too detailed for a metafile.");
    return Header() + FBody;
  }

 private:
  void Put(TRecord type, const TFields& fields) {
    FBody += RecordOf(type, fields);
    ++FRecordCount;
  }
  void Put(TRecord type, std::initializer_list<std::int64_t> words) { Put(type, TFields().Add(words)); }

  [[nodiscard]] std::string Header() const {
    constexpr int kVersion = 0x10000;
    // The head of 8 bytes and 25 words of fields make 108, so a change to the fields below changes
    // this too.
    constexpr int kHeaderSize = 108;
    constexpr int kMicrometres = kDeviceMillimetres * 1000;
    // 96 pixels give 100 * 96 * 254 / 960 = 2540 hundredths of a millimetre, one inch.
    const auto hundredths = [](int pixels) { return std::lround(100.0 * pixels * kDeviceMillimetres / kDevicePixels); };
    TFields fields;
    fields.Add({0, 0, FPicture.GetWidth(), FPicture.GetHeight()});
    fields.Add({0, 0, hundredths(FPicture.GetWidth()), hundredths(FPicture.GetHeight())});
    // One more record than counted, for the header itself.
    fields.Add({emf::kSignature, kVersion, kHeaderSize + Count(FBody.size()), FRecordCount + 1, kSlotCount});
    fields.Add({0, 0, 0});  // No description and no palette.
    fields.Add({kDevicePixels, kDevicePixels, kDeviceMillimetres, kDeviceMillimetres});
    fields.Add({0, 0, 0});  // No pixel format.
    return RecordOf(TRecord::Header, fields.Add({kMicrometres, kMicrometres}));
  }

  /// Readers agree on the world transform. They differ on whether a mapping mode scales pens, and on the point about
  /// which a font turns, so neither is used.
  void SetAxes(TPoint2D origin, double angle) {
    constexpr double kUnit = 1.0 / emf::kUnitsPerPixel;
    // The scale comes before the shift, so the origin stays in pixels while coordinates count
    // sixteenths. The angle is negated because y runs downward.
    const TMatrix2D axes = TMatrix2D().Scale(kUnit, kUnit).Rotate(-angle).Translate(WithinReach(origin));
    Put(TRecord::SetWorldTransform,
        TFields().AddFloats({axes.XX, axes.YX, axes.XY, axes.YY, axes.Offset.X, axes.Offset.Y}));
  }

  void WriteModes() {
    constexpr int kTransparent = 1;
    constexpr int kEvenOdd = 1;
    constexpr int kAtBaseLine = 24;
    SetAxes(Org2D, 0);
    Put(TRecord::SetBackgroundMode, {kTransparent});
    Put(TRecord::SetPolygonFillMode, {kEvenOdd});
    Put(TRecord::SetTextAlign, {kAtBaseLine});
    // A new device context has a black pen and a white brush, and the pen would outline the fills.
    // Selecting the null objects also makes the empty `FPen` and `FBrush` true from the start.
    Put(TRecord::SelectObject, {kNullPen});
    Put(TRecord::SelectObject, {kNullBrush});
  }

  /// An object cannot be deleted while it is selected, so the stock object takes its place.
  template <class T>
  void Drop(std::optional<T>& current, int slot, std::uint32_t stock) {
    // Emptying the field and testing it in one step makes a second call do nothing.
    if (!std::exchange(current, std::nullopt)) return;
    Put(TRecord::SelectObject, {stock});
    Put(TRecord::DeleteObject, {slot});
  }

  void SelectPen(const TPen& pen) {
    constexpr int kGeometricWithRoundEnds = 0x10000;
    // An unchanged pen costs no records. Otherwise the old one must go first, as the new one takes
    // the same slot.
    if (FPen == pen) return;
    Drop(FPen, kPenSlot, kNullPen);
    TFields fields;
    fields.Add({kPenSlot, 0, 0, 0, 0});  // No pattern bitmap.
    // The width is in units and scaled down by the axes: a pen of 1 pixel is written as 16.
    fields.Add({kGeometricWithRoundEnds | static_cast<int>(pen.Style), TFields::UnitsOf(pen.DrawnWidth())});
    Put(TRecord::CreatePen, fields.Add({kSolidBrush, pen.Color & emf::kColorMask, 0, 0, 0}));
    Put(TRecord::SelectObject, {kPenSlot});
    FPen = pen;
  }

  void SelectBrush(TColor color) {
    if (FBrush == color) return;
    Drop(FBrush, kBrushSlot, kNullBrush);
    Put(TRecord::CreateBrush, {kBrushSlot, kSolidBrush, color & emf::kColorMask, 0});
    Put(TRecord::SelectObject, {kBrushSlot});
    FBrush = color;
  }

  void SelectFont(double size) {
    constexpr int kNormalWeight = 400;
    constexpr int kUprightWithDefaultCharset = 0x01000000;
    constexpr std::size_t kFaceUnits = 32;
    if (FFont == size) return;
    Drop(FFont, kFontSlot, kSystemFont);
    TFields fields;
    // A negative height is that of the letters, without the space between lines.
    fields.Add({kFontSlot, -TFields::UnitsOf(size), 0, 0, 0, kNormalWeight, kUprightWithDefaultCharset, 0});
    // The name is widened letter by letter, which fits plain ASCII only, and fills a field of
    // fixed length.
    Put(TRecord::CreateFont, fields.Add(std::u16string(kFontFamily.begin(), kFontFamily.end()), kFaceUnits));
    Put(TRecord::SelectObject, {kFontSlot});
    FFont = size;
  }

  void PutPolylines(TRecord type, const TVPolyline2DList& polylines) {
    std::size_t point_count = 0;
    for (const TVPolyline2D& line : polylines) point_count += line.size();
    TFields fields;
    // Bounds, number of lines, number of points, the size of each line, then all points: the order
    // in which `ReadPolylines` takes them.
    fields.AddBounds(GetBound(polylines)).Add({Count(polylines.size()), Count(point_count)});
    for (const TVPolyline2D& line : polylines) fields.Add({Count(line.size())});
    for (const TVPolyline2D& line : polylines) {
      for (const TPoint2D point : line) fields.Add(point);
    }
    Put(type, fields);
  }

  void WriteStep(const TStroke& stroke) {
    Drop(FBrush, kBrushSlot, kNullBrush);
    SelectPen(stroke.Pen);
    PutPolylines(TRecord::PolyPolyline, stroke.Lines);
  }

  void WriteStep(const TFill& fill) {
    // A polygon record also outlines with the current pen, so a pen left selected would add a
    // border.
    Drop(FPen, kPenSlot, kNullPen);
    SelectBrush(fill.Color);
    PutPolylines(TRecord::PolyPolygon, WithOpposedHoles(fill.Loops));
  }

  void WriteStep(const TTextRun& run) {
    constexpr int kAdvancedMode = 2;
    // The head of 8 bytes and the 17 words before the letters.
    constexpr int kTextOffset = 76;
    SelectFont(run.Size);
    SetAxes(run.Origin, run.Angle);
    Put(TRecord::SetTextColor, {run.Color & emf::kColorMask});

    const std::u32string characters = DecodeUtf8(run.Text);
    const std::vector<double> advances = TextAdvances(run.Text);
    const std::u16string text = emf::ToUtf16(characters);
    TFields fields;
    // Grown in all directions by the length of the text and one size more, so the box does not
    // depend on the angle.
    fields.AddBounds(TRect2D::AtPoint(run.Origin).InflatedRect((TextWidth(run.Text) + 1) * run.Size));
    fields.Add({kAdvancedMode}).AddFloats({1, 1}).Add(Org2D).Add({Count(text.size()), kTextOffset, 0});
    fields.Add({0, 0, -1, -1});  // No clipping rectangle.
    // The advances follow the padded letters: 5 units take 12 bytes, so the offset is 76 + 12 =
    // 88.
    fields.Add({kTextOffset + Count(TFields().Add(text).Bytes().size())}).Add(text);
    for (std::size_t i = 0; i < characters.size(); ++i) {
      fields.Add({TFields::UnitsOf(advances[i] * run.Size)});
      // Readers expect one advance for each UTF-16 unit, so the second half of a pair gets zero.
      if (characters[i] >= emf::kFirstPairedCharacter) fields.Add({0});
    }
    Put(TRecord::TextOut, fields);
    SetAxes(Org2D, 0);
  }

  const TMetafile& FPicture;
  std::string FBody;
  std::int64_t FRecordCount = 0;
  // In this and the next two fields, empty means that the stock object is selected.
  std::optional<TPen> FPen;
  std::optional<TColor> FBrush;
  std::optional<double> FFont;
};

}  // namespace

std::string TMetafile::ToEmf() const {
  CheckVisibleSize(FWidth, FHeight);
  return TEmfWriter(*this).Write();
}

}  // namespace sheetnest
