/*
 * Holds what shapes of every class share: the technology fields, a cached bounding box, and the
 * links to a home list and a cut-order node. Setters pass through SetField to Modified, which
 * drops the cached box and tells the home list, so setting a value that is there already tells
 * nobody. Erase and Restore report to the same list and then let the node check itself. Loading
 * writes the fields directly and therefore reports nothing. Derived classes supply the geometry,
 * which the box, the transformations and the description here build on.
 */
#include "platform/kernel/shape.h"

#include "platform/base/text.h"
#include "platform/kernel/curve.h"
#include "platform/kernel/shapes.h"

namespace sheetnest {

// One table of fields serves both directions: the reader gets a shape it can change, the writer a
// const one. The names are the keys in saved files, so a renamed key no longer finds the value in
// an older file.
template <class Self, class Filer>
void TWyxShape::File(Self& self, const Filer& file) {
  file("ChannelPort", self.FChannelPort, kFirstCutPort);
  file("Layer", self.FLayerName);
  file("Color", self.FColor);
  file("ColorIndex", self.FColorIndex);
  file("Kind", self.FKind);
  file("Bevelling", self.FBevelling);
  file("CutOff", self.FCutOff);
  file("CutOffType", self.FCutOffType);
  file("PosInvalid", self.FPosInvalid);
  file("BendingLine", self.FBendingLine);
  file("FastPierce", self.FFastPierce);
}

template <class T>
void TWyxShape::SetField(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  Modified(TShapeChange::Technology);
}

std::shared_ptr<TWyxShape> TWyxShape::FromXmlNode(TXmlNode node, TCADDocument* document) {
  auto shape = std::dynamic_pointer_cast<TWyxShape>(CreateForXmlNode(node));
  if (!shape) return nullptr;
  // The document is set before loading, so a class's own LoadFromXmlNode can already use it.
  shape->SetDocument(document);
  shape->LoadFromXmlNode(node);
  return shape;
}

void TWyxShape::SetNode(TGsNode* node) { FNode = node; }

void TWyxShape::Erase() {
  if (IsErased()) return;
  // The state changes before anyone is told, so the list and the node see an erased shape. It
  // stays in its list, from where Restore can bring it back.
  TWyxObject::Erase();
  if (FHomeList) FHomeList->NotifyErased(*this);
  if (FNode) FNode->CheckErase();
}

void TWyxShape::Restore() {
  if (IsLive()) return;
  // Asked while the shape is still erased, so a refusal by exception changes nothing. The notice
  // has to follow the change of state, because the list passes on only shapes that are live.
  if (FHomeList) FHomeList->CheckCanRestore(*this);
  TWyxObject::Restore();
  if (FHomeList) FHomeList->NotifyRestored(*this);
  if (FNode) FNode->CheckErase();
}

void TWyxShape::SetChannelPort(int port) { SetField(FChannelPort, port); }
void TWyxShape::SetlayerName(std::string_view name) { SetField(FLayerName, std::string(name)); }
void TWyxShape::SetColor(TColor color) { SetField(FColor, color); }
void TWyxShape::SetColorIndex(int index) { SetField(FColorIndex, index); }
void TWyxShape::SetKind(int kind) { SetField(FKind, kind); }
void TWyxShape::SetPosInvalid(bool invalid) { SetField(FPosInvalid, invalid); }
void TWyxShape::SetIsBeveLingShape(int state) { SetField(FBevelling, state); }
void TWyxShape::SetIsBendingLine(bool bending) { SetField(FBendingLine, bending); }
void TWyxShape::SetFastPierce(bool fast) { SetField(FFastPierce, fast); }
void TWyxShape::SetIsCutOff(bool cut_off) { SetField(FCutOff, cut_off); }
void TWyxShape::SetCutOffType(int type) { SetField(FCutOffType, type); }

bool TWyxShape::GetIsCutupLine() const { return FLayerName == kCutUpLayer || FLayerName == kPlateCutUpLayer; }

bool TWyxShape::GetIsRemnant() const { return FLayerName == kRemnantLayer; }

bool TWyxShape::GetIsRemnantOrCutup() const { return GetIsRemnant() || GetIsCutupLine(); }

// Works through the setters, so each field that differs is reported on its own: another layer and
// another colour make two notices to the home list of this shape.
void TWyxShape::AssignStyle(const TWyxShape& source) {
  SetChannelPort(source.FChannelPort);
  SetlayerName(source.FLayerName);
  SetColor(source.FColor);
  SetColorIndex(source.FColorIndex);
  SetIsBeveLingShape(source.FBevelling);
  SetIsBendingLine(source.FBendingLine);
}

// Even this const call may write the cache. A box that is not valid is worked out again at every
// call.
TRect2D TWyxShape::GetBoundBox() const {
  // An insert whose block is not known yet has no extent, and gets one without being changed.
  if (!FBoundBox || !FBoundBox->IsValid()) FBoundBox = CalcBoundBox();
  return *FBoundBox;
}

bool TWyxShape::IsTrivial(double tol) const {
  const TRect2D box = GetBoundBox();
  // Both sides must be within the tolerance. At 0.01 a level line of length 5 has a box of 5 by 0
  // and is not trivial.
  return box.Width() <= tol && box.Height() <= tol;
}

TGeLoop TWyxShape::GetOutline() const { return TLABPolyline::FromPoints(TVPolyline2D::FromRect(GetBoundBox())); }

TNearestCurve TWyxShape::GetNearestCurve(TPoint2D /*point*/) { return {}; }

void TWyxShape::Transform(const TMatrix2D& matrix) {
  // TransformBy answers this very shape when it worked in place. Any other answer is a new shape,
  // which is dropped here while this one stays as it was.
  if (TransformBy(matrix).get() != this) throw EGraphics("This shape cannot be distorted in place");
}

void TWyxShape::TranslateBy(TPoint2D offset) { Transform(TMatrix2D().Translate(offset)); }

void TWyxShape::RotateBy(double angle, TPoint2D center) { Transform(TMatrix2D().Rotate(angle, center)); }

TWyxShape& TWyxShape::GetCompensationShapeIfExist() {
  TWyxShape* compensated = CompensationPath();
  return compensated ? *compensated : *this;
}

const TWyxShape& TWyxShape::GetCompensationShapeIfExist() const {
  const TWyxShape* compensated = CompensationPath();
  return compensated ? *compensated : *this;
}

void TWyxShape::CopyTechTo(TWyxShape& dest, bool /*optimize_lead_in*/) const {
  dest.SetChannelPort(FChannelPort);
  dest.SetFastPierce(FFastPierce);
  dest.SetIsCutOff(FCutOff);
  dest.SetCutOffType(FCutOffType);
}

bool TWyxShape::CanExport(int param) const { return IsLive() && (param == 0 || FChannelPort != kNoCutPort); }

bool TWyxShape::CanSaveToFile(int /*param*/) const { return IsLive(); }

void TWyxShape::ExportPathTo(TWyxShapes& paths) {
  // Hold leaves the shape's home list and node as they are, so exporting does not take it out of
  // its document.
  if (IsLive()) paths.Hold(Share(*this));
}

void TWyxShape::DrawFillPath(TGeoGeometry& geometry) const {
  if (CanDrawFill()) Draw(geometry, false);
}

TColor TWyxShape::GetViewColor(bool /*is_path*/) const { return FColor; }

std::string TWyxShape::ToString(int info_type) const {
  constexpr int kDetailed = 2;
  constexpr int kDecimals = 2;
  const TRect2D box = GetBoundBox();
  const std::string text = GetFilerName() + " " + FloatToStr(RoundTo(box.Width(), kDecimals)) + " x " +
                           FloatToStr(RoundTo(box.Height(), kDecimals));
  return info_type == kDetailed ? text + "\r\nPort: " + std::to_string(FChannelPort) : text;
}

// A target that is no shape gets only the part of TWyxObject. Home list, node and cached box are
// not copied, as they belong to the place of each shape.
void TWyxShape::AssignTo(TWyxObject& dest) const {
  TWyxObject::AssignTo(dest);
  auto* shape = As<TWyxShape>(dest);
  if (!shape) return;
  shape->AssignStyle(*this);
  // Named with its class so that no override runs: just the four fields copied by the base go over
  // here.
  TWyxShape::CopyTechTo(*shape, false);
  shape->SetKind(FKind);
  shape->SetPosInvalid(FPosInvalid);
}

void TWyxShape::LoadFromXmlNode(TXmlNode node) {
  TWyxObject::LoadFromXmlNode(node);
  File(*this, TXmlReader{node});
  // The fields were written without SetField, so the box has to be dropped by hand.
  FBoundBox.reset();
}

void TWyxShape::SaveToXmlNode(TXmlNode node) const {
  TWyxObject::SaveToXmlNode(node);
  File(*this, TXmlWriter{node});
}

void TWyxShape::Modified(TShapeChange change) {
  // Dropped before the list is told, so an owner that asks for the box during the notice gets a
  // fresh one.
  FBoundBox.reset();
  if (FHomeList) FHomeList->NotifyChanged(*this, change);
}

}  // namespace sheetnest
