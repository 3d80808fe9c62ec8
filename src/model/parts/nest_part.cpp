/*
 * Holds a part's nesting settings together with what is derived from its drawing. Polygons and
 * computed areas come from a `TPartViews` object that is built on the first request and dropped
 * when the geometry or a rule about holes changes. Such changes, and a changed gap, also raise the
 * state count. Setters, assignment and loading all write the same fields, so whichever path writes
 * a hole rule must see to it that the views are dropped.
 */
#include "model/parts/nest_part.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "model/document/info_records.h"
#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/parts/part_outline.h"
#include "model/parts/part_views.h"
#include "model/sheets/nested_part.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

constexpr double kNoFixedArea = -1;

// Stored data can hold a number outside the enum; 7, for example, becomes `pcNormal`.
TPartCategory ValidCategory(TPartCategory stored) {
  return stored >= pcNormal && stored <= pcForcePart ? stored : pcNormal;
}

/// The shape as a curve, or the curves inside an insert that is no fly scan.
std::vector<TWyxCurve*> CurvesOf(TWyxShape& shape) {
  if (auto* curve = As<TWyxCurve>(shape)) return {curve};
  // Stays empty for any other shape and for a fly scan, so the callers' loops simply skip those.
  std::vector<TWyxCurve*> curves;
  if (const auto* insert = As<TWyxInsert>(shape); insert && !insert->IsFlyScan()) {
    for (TWyxShape* leaf : insert->GetLeaves()) {
      if (auto* curve = As<TWyxCurve>(leaf)) curves.push_back(curve);
    }
  }
  return curves;
}

bool TakesCompensation(const TWyxShape& shape) {
  const int port = shape.GetChannelPort();
  return port >= kFirstCutPort && port <= kLastCutPort && !shape.GetIsRemnantOrCutup();
}

}  // namespace

TWyxNestPart::TWyxNestPart() : FHashID(GetLogUID()) {}

TWyxNestPart::~TWyxNestPart() = default;

void TWyxNestPart::RenewId() { FHashID = GetLogUID(); }

void TWyxNestPart::SetOrigin(TWyxNestPart* /*origin*/) { throw Exception("NestPart Cannont Set Origin"); }

bool TWyxNestPart::IsContainPart(const TWyxNestPart& part) const { return part.GetOrigin() == this; }

std::shared_ptr<TWyxNestedPart> TWyxNestPart::Instance(double angle, TPoint2D offset) {
  // The offset is measured from the base point, so an offset of zero puts the placement's insert
  // point on the base point itself.
  auto placement = NewInsert<TWyxNestedPart>(GetBasePoint() + offset, angle);
  placement->SetColorIndex(GetColorIndex());
  placement->SetColor(GetColor());
  return placement;
}

void TWyxNestPart::SetPartParam(const TNsPartParam& param) {
  // Compared before the assignment below, which would otherwise leave nothing to compare with. Of
  // the parameters, just the gap raises the state count here.
  const bool gap_changed = !FloatEquals(param.GapDist, FPartParam.GapDist);
  FPartParam = param;
  if (gap_changed) IncStateCount();
  SettingsChanged();
}

void TWyxNestPart::SetGapDist(double gap) {
  if (FloatEquals(gap, FPartParam.GapDist)) return;
  FPartParam.GapDist = gap;
  IncStateCount();
}

void TWyxNestPart::SetCanFreeRotate(bool free_rotate) {
  FPartParam.FreeRotate = free_rotate;
  SettingsChanged();
}

void TWyxNestPart::SetInsertNest(bool forbid_insert) {
  FPartParam.ForbidInsert = forbid_insert;
  SettingsChanged();
}

void TWyxNestPart::SetMirrorNest(bool can_mirror) {
  FPartParam.MirrorNest = can_mirror;
  SettingsChanged();
}

void TWyxNestPart::SetPartArea(double area) {
  FPartArea = area;
  SettingsChanged();
}

template <class T>
void TWyxNestPart::SetHoleRule(T& field, T value) {
  // An unchanged value keeps the views, and the references handed out from them, and raises no
  // state count.
  if (field == value) return;
  field = value;
  FViews.reset();
  IncStateCount();
}

void TWyxNestPart::SetPartCategory(TPartCategory category) {
  FPartParam.IsBevel = category == pcBevelPart;
  // These restrictions are set on entering the bevel category. Choosing another category later
  // clears `IsBevel` but does not restore the three flags.
  if (FPartParam.IsBevel) {
    FPartParam.MirrorNest = false;
    FPartParam.ForbidInsert = true;
    FPartParam.DisableCoedge = true;
  }
  SetHoleRule(FPartCategory, category);
  SettingsChanged();
}

void TWyxNestPart::SetOriPartCategory(TPartCategory category) { SetHoleRule(FOriPartCategory, category); }

void TWyxNestPart::SetPartType(int type) { SetHoleRule(FParttype, type); }

// The parameters and the fixed area are copied directly, while the three hole rules go through
// `SetHoleRule`, so the views are dropped if one of them differs. It does not call
// `SettingsChanged` itself.
void TWyxNestPart::AssignSettings(const TWyxNestPart& source) {
  FPartParam = source.FPartParam;
  FPartArea = source.FPartArea;
  SetHoleRule(FParttype, source.FParttype);
  SetHoleRule(FPartCategory, source.FPartCategory);
  SetHoleRule(FOriPartCategory, source.FOriPartCategory);
}

void TWyxNestPart::SetPortionName(std::string name) {
  // The base stores the name first, so that the handler already finds the new one.
  TWyxNestEntity::SetPortionName(std::move(name));
  if (FOnRename) FOnRename(this);
}

bool TWyxNestPart::CanCoEdge() const { return FPartCategory != pcBevelPart && !FPartParam.DisableCoedge; }

bool TWyxNestPart::GetSelected() const { return TWyxNestEntity::GetSelected() && !FHidePart; }

TColor TWyxNestPart::GetColor() const {
  return FPartCategory == pcBevelPart ? clHermesOrange : TWyxNestEntity::GetColor();
}

void TWyxNestPart::SetExtraData(const TJson& data) {
  // A null value leaves the present data alone and raises no event.
  if (data.is_null()) return;
  GetOrAttachInfo<TJsonUserData>().SetData(data);
  if (FOnChangeLabelKeyWord) FOnChangeLabelKeyWord(this);
}

bool TWyxNestPart::SetPicLabel(const TJson& data) {
  if (JsonMember(data, "Data").is_null()) return false;
  GetOrAttachInfo<TPicLabelInfo>().SetData(data);
  return true;
}

void TWyxNestPart::CopyDataFrom(const TWyxNestPart& source) {
  // Attaching records to their own source would change the info list while the loop walks it.
  if (&source == this) return;
  for (const auto& info : source.GetInfoList()) AttachInfo(info->Clone());
  SetColorIndex(source.GetColorIndex());
  SetColor(source.GetColor());
  SetPartParam(source.FPartParam);
}

void TWyxNestPart::SetCompensationStyle(double outer_size, double inner_size, int style, int smooth) {
  if (style < 0 || smooth < 0) return;
  const auto update = UpdateScope(this);
  for (TWyxShape* shape : GetShapes().Live()) {
    if (!TakesCompensation(*shape)) continue;
    for (TWyxCurve* curve : CurvesOf(*shape)) {
      // The shape itself has passed the test above. A curve from inside an insert has its own port
      // and flags, so it is tested separately.
      const bool is_leaf = curve != shape;
      if (is_leaf && (curve->IsSpecialCutup() || !TakesCompensation(*curve))) continue;
      // With an outer size of 0.2 and an inner size of 0.1, `kCompensateByFill` gives 0.2 to a
      // curve with the fill flag and 0.1 to the others, whereas `kCompensateOutwards` gives 0.2 to
      // both.
      const bool outwards = style == kCompensateOutwards || (style == kCompensateByFill && curve->IsFill());
      curve->SetToolCompensation(outwards ? outer_size : inner_size, smooth, style);
    }
  }
}

// Unlike setting a compensation, this does not look at the port, so it also reaches curves that
// have left the range of cut ports since.
void TWyxNestPart::ClearAllCompensations() {
  const auto update = UpdateScope(this);
  for (TWyxShape* shape : GetShapes().Live()) {
    if (!shape->CanEdit()) continue;
    for (TWyxCurve* curve : CurvesOf(*shape)) curve->SetToolCompensation(0, 0, kCompensateNone);
  }
}

bool TWyxNestPart::HasCompensation() const {
  return std::ranges::any_of(GetShapes(), [](const auto& shape) { return shape->CompensationPath() != nullptr; });
}

bool TWyxNestPart::OutlineHasCompensation() const {
  return std::ranges::any_of(OutlineCurvesOf(*this), &TWyxCurve::CompensationPath);
}

void TWyxNestPart::SortOutlineToLast() {
  // Asking for the bound is what gives it the outline kind.
  static_cast<void>(GetBound());
  // Collected first and moved afterwards, because moving nodes during the walk would reorder the
  // list being walked.
  std::vector<TGsNode*> outline_nodes;
  for (const auto& node : GetTopNode().SubNodes()) {
    const TWyxShape* shape = node->GetRefShape();
    if (shape && shape->IsLive() && shape->GetKind() == kOutlineKind) outline_nodes.push_back(node.get());
  }
  GetTopNode().MoveLast(outline_nodes);
}

bool TWyxNestPart::CheckIsSupportSmartDraw() const {
  return std::ranges::none_of(GetShapes().Live(), [](const TWyxShape* shape) {
    return As<TWyxPolyBezier>(shape) || As<TWyxInsert>(shape) || As<TWyxText>(shape);
  });
}

// Builds the views on the first request after a reset. References obtained through the getters
// must not be kept across a reset, which a changed hole rule causes just as changed geometry does.
TPartViews& TWyxNestPart::Views() const {
  if (!FViews) FViews = std::make_unique<TPartViews>(*this);
  return *FViews;
}

const TLABHPolygonList& TWyxNestPart::GetOriShape() const { return Views().OriShape(); }

const TVHPolygonList& TWyxNestPart::GetShape() const { return Views().EngineShape(); }

const TVHPolygonList& TWyxNestPart::GetAccuratePolygons() const { return Views().AccuratePolygons(); }

TVHPolygonList TWyxNestPart::GetAccuratePolygonsWithCutup() const { return Views().AccuratePolygonsWithCutup(); }

const TVHPolygonList& TWyxNestPart::GetPreciseShape() const { return Views().PreciseShape(); }

void TWyxNestPart::Rotate(double radian) { Views().RotateEngineShape(radian); }

TNestGeometricPack TWyxNestPart::NestGeometricPack() const {
  TNestGeometricPack pack;
  pack.Add(Share(*this), Org2D, 0);
  return pack;
}

TPoint2D TWyxNestPart::GetIdxPos() const {
  // Cached until the geometry changes. A part without shapes answers with its home reference
  // instead.
  if (!FIdxPos) FIdxPos = GetShapes().IsEmpty() ? GetHomeRef() : GetShapes()[0].GetStartPoint();
  return *FIdxPos;
}

double TWyxNestPart::GetPartArea() const {
  // Both 0 and the initial -1 mean that no area is fixed. An outline of 500 with holes of 80 and 5
  // gives 415, but a fixed area of 450 is returned as it is.
  return FPartArea > 0 ? FPartArea : Views().OuterArea() - Views().HoleArea(0);
}

double TWyxNestPart::GetPartAreaWithOutHole(double hole_size) const {
  // Ignores a fixed area. In an outline of 500 with holes of 80 and 5, a hole size that rules out
  // the smaller one gives 420.
  return Views().OuterArea() - Views().HoleArea(hole_size);
}

double TWyxNestPart::GetInnerArea() const { return Views().HoleArea(0); }

TRect2D TWyxNestPart::GetBoundBox() const {
  TRect2D box;
  for (const auto& shape : GetShapes()) {
    if (shape->CanExport(1)) box.Extend(shape->GetBoundBox());
  }
  // When no shape counts, the box was never extended; callers get one at the origin instead of an
  // invalid one.
  return box.IsValid() ? box : TRect2D::AtPoint(Org2D);
}

void TWyxNestPart::CalcBounds(bool ignore_no_cut_port) const {
  TWyxNestEntity::CalcBounds(ignore_no_cut_port);
  // A fallback for drawings in which the base finds neither a bound nor an outline: the curve
  // chosen by `FindMaxAreaCurve` then serves as the bound. It has to follow the base call, whose
  // result it tests.
  if (!FBound && !GetOutlineB()) FBound = Share(FindMaxAreaCurve(GetShapes(), true));
}

void TWyxNestPart::GeometricChanged(int geometric_id) {
  // Lesser changes keep both caches and both counters. From `kGeometryChanged` upwards everything
  // derived from the shapes is dropped.
  if (geometric_id < kGeometryChanged) return;
  FViews.reset();
  FIdxPos.reset();
  ++FIsChangePart;
  IncStateCount();
}

void TWyxNestPart::AssignTo(TWyxObject& dest) const {
  TWyxNestEntity::AssignTo(dest);
  auto* part = As<TWyxNestPart>(dest);
  if (!part) return;
  part->AssignSettings(*this);
  // Asks the method, not the field, because a group makes its id on the first request and the
  // field may still be empty.
  part->FUUID = GetUUID();
  part->FFullPath = FFullPath;
  part->FIsAutoNum = FIsAutoNum;
  part->FMarkString = FMarkString;
  part->FIsSpecifyColor = FIsSpecifyColor;
  // The shapes may have been replaced even where no setting differs, so the caches are dropped in
  // any case.
  part->GeometricChanged(kGeometryChanged);
  // Raised without comparing names, since the base may have copied a name without going through
  // `SetPortionName`.
  if (part->FOnRename) part->FOnRename(part);
}

std::string TWyxNestPart::GetFilerName() const { return "NestPart"; }

// One list serves both directions: `Self` is const when saving and mutable when loading, so keys
// cannot drift apart. The optional third argument is the value for an absent entry, which makes a
// missing gap 2 and a missing priority 50. Renaming a key cuts off files already saved with it.
template <class Self, class Filer>
void TWyxNestPart::File(Self& self, const Filer& file) {
  constexpr double kAbsentGap = 2;
  constexpr int kAbsentPriority = 50;
  file("PartType", self.FParttype);
  file("PartRotCount", self.FPartParam.RotCount);
  file("PartGap", self.FPartParam.GapDist, kAbsentGap);
  file("PartDisableCodege", self.FPartParam.DisableCoedge);
  file("CanFreeRotate", self.FPartParam.FreeRotate);
  file("NoInsertNest", self.FPartParam.ForbidInsert);
  file("UUID", self.FUUID);
  file("FullPath", self.FFullPath);
  file("MarkString", self.FMarkString);
  file("IsAutoNum", self.FIsAutoNum);
  file("IsSpecifyColor", self.FIsSpecifyColor);
  file("NestPartPriority", self.FPartParam.Priority, kAbsentPriority);
  file("PartCategory", self.FPartCategory);
  file("OriPartCategory", self.FOriPartCategory);
}

void TWyxNestPart::LoadFromXmlNode(TXmlNode node) {
  const auto update = UpdateScope(this);
  TWyxNestEntity::LoadFromXmlNode(node);
  File(*this, TXmlReader{node});
  // Stored the other way round: the element says what is forbidden, the field what is allowed.
  FPartParam.MirrorNest = !node.ReadBool("ForbidMirror");
  // Runs after `File` has read the category. The `IsForcePart` flag takes precedence over that
  // value, whatever it is.
  FPartCategory = node.ReadBool("IsForcePart") ? pcForcePart : ValidCategory(FPartCategory);
  FOriPartCategory = ValidCategory(FOriPartCategory);
  // Derived from the checked category instead of being read, so the two agree after a load.
  FPartParam.IsBevel = FPartCategory == pcBevelPart;
  FPartArea = node.ReadFloat("PartArea", kNoFixedArea);
  FHashID = GetLogUID();
  if (!FPartParam.IsBevel) {
    for (const auto& shape : GetShapes()) shape->SetIsBeveLingShape(kNoBevel);
  }
  // `File` wrote the hole rules straight into the fields, bypassing `SetHoleRule`, so the views
  // must be dropped here.
  FViews.reset();
  SettingsChanged();
  if (FOnRename) FOnRename(this);
  if (FOnChangeLabelKeyWord && !GetInfoList().empty()) FOnChangeLabelKeyWord(this);
}

void TWyxNestPart::SaveToXmlNode(TXmlNode node) const {
  TWyxNestEntity::SaveToXmlNode(node);
  File(*this, TXmlWriter{node});
  node.WriteBool("ForbidMirror", !FPartParam.MirrorNest);
  // `Area` is the effective area and is not read back by the load above. `PartArea` is written
  // just for a fixed area; otherwise a computed one would return as fixed and no longer follow the
  // geometry.
  node.WriteFloat("Area", GetPartArea());
  if (FPartArea > 0) node.WriteFloat("PartArea", FPartArea);
  const TRect2D box = GetBoundBox();
  const TXmlNode rect = node.NodeNew("PartRect");
  rect.WriteFloat("Width", box.Width());
  rect.WriteFloat("Height", box.Height());
}

void TWyxNestPart::SaveToFile(const std::string& file_name) {
  const auto document = New<TCADNestDocument>();
  if (TCADDocument* home = GetDocument()) {
    TCADDocument::TBlockReferences used;
    // Gathers the blocks that the shapes refer to, so that the new document receives those
    // definitions and no others. A part without a document skips this and is saved with its own
    // shapes alone.
    TCADDocument::ResolveShapes(GetShapes(), used);
    for (const TWyxBlock* block : home->GetBlocks().Live<TWyxBlock>()) {
      if (used.contains(block)) document->GetBlocks().Add(block->Clone());
    }
    for (const auto& [name, data] : home->GetUnidentifiedDataManager().Entries()) {
      document->GetUnidentifiedDataManager().AddOneData(name, data);
    }
  }
  document->GetNestParts().AddPart(*this, GetAmount(), false, false)->SetColor(GetColor());
  document->SaveToFile(file_name);
}

}  // namespace sheetnest
