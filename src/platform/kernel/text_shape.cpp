/*
 * Lays out text by fixed metrics: extent and strokes are worked out for an upright text of height
 * 1 at the origin, then brought into place by one matrix. Hull, bounding box, shape and strokes
 * all pass through that matrix and so agree with each other. A transformation is folded into the
 * stored position, height, rotation and mirroring; no matrix is kept.
 */
#include "platform/kernel/text_shape.h"

#include "platform/base/text.h"
#include "platform/kernel/geometry_xml.h"
#include "platform/kernel/text_metrics.h"

namespace sheetnest {
namespace {

/// The box of an upright text of height 1 that begins at the origin.
TRect2D UnitExtent(const std::string& text) {
  // Begins one height tall and without width, so an empty text still has a height. For "ab" above
  // "c" the widths are 1.2 and 0.6 and the second base line is -1.5, so the box runs from (0,
  // -1.5) to (1.2, 1).
  TRect2D box{0, 0, 0, 1};
  double base_line = 0;
  for (const std::string& line : SplitLines(text)) {
    double width = 0;
    for (const char32_t character : DecodeUtf8(line)) width += CharacterAdvance(character);
    box.Extend(TPoint2D{width, base_line});
    base_line -= TWyxText::kLinePitch;
  }
  return box;
}

}  // namespace

// One list of names serves loading and saving, which keeps the two in step. The position is stored
// apart by the callers.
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
  // The metrics ignore the font, so no stroke moves and the geometry stands.
  Modified(TShapeChange::Technology);
}

void TWyxText::SetGroup(std::string text, int number) {
  FGroupText = std::move(text);
  FGroupNumber = number;
  Modified(TShapeChange::Technology);
}

TMatrix2D TWyxText::UnitPlacement() const {
  // Scaling and mirroring must come before the turn, while the base line still lies along the X
  // axis.
  return TMatrix2D().Scale(FHeight, FMirrored ? -FHeight : FHeight).Rotate(FRotation).Translate(FPosition);
}

TVPolyline2D TWyxText::GetConvexHull() const {
  TVPolyline2D hull = TVPolyline2D::FromRect(UnitExtent(FText));
  hull.Transform(UnitPlacement());
  hull.SetIsClockwise(false);
  return hull;
}

bool TWyxText::IsTrivial(double tol) const { return FHeight <= tol || GetValidText().empty(); }

std::string TWyxText::ToString(int /*info_type*/) const { return FText; }

TVHPolygon TWyxText::GetShape() const { return {GetConvexHull()}; }

void TWyxText::Draw(TGeoGeometry& geometry, bool /*is_path*/) const {
  const TMatrix2D placement = UnitPlacement();
  for (TLABPolyline& stroke : UnitTextStrokes(FText, kLinePitch)) {
    stroke.Transform(placement);
    geometry.Paths.push_back(std::move(stroke));
  }
}

std::shared_ptr<TWyxShape> TWyxText::TransformBy(const TMatrix2D& matrix) {
  // Letters are never slanted or squeezed: they follow the base line and keep the height that stands square to it.
  const TPoint2D advance = matrix.ApplyToVector(TPoint2D::FromPolar(1, FRotation));
  // Growth of area divided by growth along the base line. Stretching a level text by 2 in X and 3
  // in Y gives 6 / 2 = 3, so a height of 10 becomes 30 and the width follows the height, not the
  // 2.
  const double growth = advance.Length() > 0 ? std::abs(matrix.Determinant()) / advance.Length() : 0;
  // Plain moves and turns leave the height exactly as it was, so rounding cannot pile up.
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
