#include "platform/kernel/text_shape.h"

#include <array>

#include "platform/base/text.h"
#include "platform/kernel/geometry_xml.h"

namespace sheetnest {
namespace {

// The metrics, in text heights.
constexpr double kNarrowAdvance = 0.6;
constexpr double kWideAdvance = 1.0;

struct TCodeRange {
  char32_t First;
  char32_t Last;
  double Advance;
};

constexpr auto kOtherThanNarrow = std::to_array<TCodeRange>({
    {0x0300, 0x036F, 0},               // Combining accents
    {0x1100, 0x115F, kWideAdvance},    // Hangul initials
    {0x200B, 0x200F, 0},               // Joiners and direction marks
    {0x2E80, 0xA4CF, kWideAdvance},    // Radicals, CJK punctuation, kana, ideographs, Yi
    {0xAC00, 0xD7A3, kWideAdvance},    // Hangul syllables
    {0xF900, 0xFAFF, kWideAdvance},    // Compatibility ideographs
    {0xFE30, 0xFE6F, kWideAdvance},    // Vertical and small forms
    {0xFF00, 0xFF60, kWideAdvance},    // Full-width letters
    {0xFFE0, 0xFFE6, kWideAdvance},    // Full-width signs
    {0x20000, 0x3FFFD, kWideAdvance},  // The ideographic planes
});

double Advance(char32_t character) {
  for (const TCodeRange& range : kOtherThanNarrow) {
    if (character >= range.First && character <= range.Last) return range.Advance;
  }
  return kNarrowAdvance;
}

/// The box of an upright text of height 1 that begins at the origin.
TRect2D UnitExtent(const std::string& text) {
  TRect2D box{0, 0, 0, 1};
  double base_line = 0;
  for (const std::string& line : SplitLines(text)) {
    double width = 0;
    for (const char32_t character : DecodeUtf8(line)) width += Advance(character);
    box.Extend(TPoint2D{width, base_line});
    base_line -= TWyxText::kLinePitch;
  }
  return box;
}

}  // namespace

template <class Self, class Filer>
void TWyxText::File(Self& self, const Filer& file) {
  file("Text", self.FText);
  file("Height", self.FHeight);
  file("Rotation", self.FRotation);
  file("Mirrored", self.FMirrored);
  file("FontName", self.FFontName);
  file("GroupText", self.FGroupText);
  file("GroupNumber", self.FGroupNumber);
}

std::string TWyxText::GetValidText() const { return Trim(FText); }

void TWyxText::SetTextHeight(double height) {
  FHeight = height;
  Modified(TShapeChange::Geometry);
}

double TWyxText::GetTextRotation() const { return RadToDeg(FRotation); }

void TWyxText::SetFontName(std::string name) {
  FFontName = std::move(name);
  Modified(TShapeChange::Technology);
}

void TWyxText::SetGroup(std::string text, int number) {
  FGroupText = std::move(text);
  FGroupNumber = number;
  Modified(TShapeChange::Technology);
}

TVPolyline2D TWyxText::GetConvexHull() const {
  TVPolyline2D hull = TVPolyline2D::FromRect(UnitExtent(FText));
  hull.Transform(TMatrix2D().Scale(FHeight, FMirrored ? -FHeight : FHeight).Rotate(FRotation).Translate(FPosition));
  hull.SetIsClockwise(false);
  return hull;
}

bool TWyxText::IsTrivial(double tol) const { return FHeight <= tol || GetValidText().empty(); }

std::string TWyxText::ToString(int /*info_type*/) const { return FText; }

TVHPolygon TWyxText::GetShape() const { return {GetConvexHull()}; }

void TWyxText::Draw(TGeoGeometry& /*geometry*/, bool /*is_path*/) const {}

std::shared_ptr<TWyxShape> TWyxText::TransformBy(const TMatrix2D& matrix) {
  // Letters are never slanted or squeezed: they follow the base line and keep the height that stands square to it.
  const TPoint2D advance = matrix.ApplyToVector(TPoint2D::FromPolar(1, FRotation));
  const double growth = advance.Length() > 0 ? std::abs(matrix.Determinant()) / advance.Length() : 0;
  if (!FloatEquals(growth, 1, 1e-12)) FHeight *= growth;
  FRotation = advance.Angle();
  FPosition = matrix.Apply(FPosition);
  FMirrored = FMirrored != matrix.IsMirroring();
  Modified(TShapeChange::Geometry);
  return Share(*this);
}

void TWyxText::AssignTo(TWyxObject& dest) const {
  TWyxShape::AssignTo(dest);
  auto* text = As<TWyxText>(dest);
  if (!text) return;
  text->FText = FText;
  text->FPosition = FPosition;
  text->FHeight = FHeight;
  text->FRotation = FRotation;
  text->FMirrored = FMirrored;
  text->FFontName = FFontName;
  text->FGroupText = FGroupText;
  text->FGroupNumber = FGroupNumber;
  text->Modified(TShapeChange::Geometry);
}

std::string TWyxText::GetFilerName() const { return "Text"; }

void TWyxText::LoadFromXmlNode(TXmlNode node) {
  TWyxShape::LoadFromXmlNode(node);
  File(*this, TXmlReader{node});
  CheckStoredRange("Height", FHeight, 0, kMaxCoordinate);
  CheckStoredRange("Rotation", FRotation, 0, kTwoPi);
  FPosition = TXmlNodeHelper::ReadPoint2D(node, "Position");
  Modified(TShapeChange::Geometry);
}

void TWyxText::SaveToXmlNode(TXmlNode node) const {
  TWyxShape::SaveToXmlNode(node);
  File(*this, TXmlWriter{node});
  TXmlNodeHelper::WritePoint(node, "Position", FPosition);
}

std::shared_ptr<TWyxObject> TWyxText::NewOfSameClass() const { return New<TWyxText>(); }

TRect2D TWyxText::CalcBoundBox() const { return GetConvexHull().GetBound(); }

}  // namespace sheetnest
