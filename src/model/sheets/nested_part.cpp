/*
 * Keeps one placement in step with its part, its sheet and the nest engine. A handle and a mirror
 * flag stand for the part until `GetRefBlock` looks it up, so a placement can be read before its
 * part can be found. A change of geometry goes through `Modified`, which drops the cached paths,
 * carries the labels and texts along and tells the engine the new position. Used amounts go
 * through `PlaceParts` and `ReturnParts`, which work on the current sheet and so have to run
 * before the link to it changes.
 */
#include "model/sheets/nested_part.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "model/groups/part_group_node.h"
#include "model/messages.h"
#include "model/parts/origin_part.h"
#include "model/sheets/nest_result.h"
#include "platform/base/text.h"
#include "platform/host/unit_config.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

constexpr int kDetailedInfo = 2;
constexpr int kAreaDecimals = 4;

// The scale of a turn that has been composed of many steps.
constexpr double kRigidScaleTolerance = 1e-9;

// The engine, the used amounts and the utilization know a placement only by a turn and a move of its part, so a part
// is neither scaled nor mirrored: a mirror image is a placement of the twin.
void RequireRigid(const TMatrix2D& matrix) {
  if (!matrix.CheckConformal() || matrix.IsMirroring() || !FloatEquals(matrix.GetScale(), 1, kRigidScaleTolerance)) {
    throw EGraphics("Parts can only Apply Affine Matrix.");
  }
}

/// The handle that a block is saved under: a twin is in no table, so it goes by its origin's.
int StoredHandleOf(const TWyxBlock& block) {
  const auto* twin = As<TWyxMirrorPart>(block);
  return twin && twin->GetOrigin() ? twin->GetOrigin()->GetHandle() : block.GetHandle();
}

bool IsBevelling(const TWyxShape* shape) { return shape->GetIsBeveLingShape() != kNoBevel; }

}  // namespace

// The info keeps a pointer to this object. Both lists exist from here on: `GetLabelShapes` relies
// on `at`, and loading and `AssignedExtraShapes` fill the names they find but add none.
TWyxNestedPart::TWyxNestedPart() : FNestedPartInfo(*this) {
  FExtraShapes.try_emplace(kLabelsKey);
  FExtraShapes.try_emplace(kMarkTextsKey);
}

TWyxNestedPart::~TWyxNestedPart() {
  if (FInEngine) FNestedPartInfo.RemoveFromEngine();
}

TWyxBlock* TWyxNestedPart::GetRefBlock() const {
  if (!HeldBlock() && FPartHandle > 0) ResolvePart();
  return HeldBlock();
}

void TWyxNestedPart::ResolvePart() const {
  const auto* document = As<TCADNestDocument>(GetDocument());
  auto* part = document ? As<TWyxNestPart>(document->GetNestParts().GetByHandle(FPartHandle)) : nullptr;
  if (part && FIsMirror) part = part->DoMirror();
  if (!part) return;
  ResolveRefBlock(Share(*part));
  FExtraShapesPlacement = GetBlockTransform();
  // Finding the part is no change of the placement, but its sheet could not count it so far.
  if (FAwaitsPart) const_cast<TWyxNestedPart*>(this)->Recount();
}

void TWyxNestedPart::SetRefBlock(std::shared_ptr<TWyxBlock> block) {
  FPartHandle = block ? StoredHandleOf(*block) : 0;
  FIsMirror = As<TWyxMirrorPart>(block) != nullptr;
  // With no former placement on record, a geometry change reported during the base call moves no
  // labels. The new matrix is recorded once the block is in place.
  FExtraShapesPlacement.reset();
  TWyxInsert::SetRefBlock(std::move(block));
  FExtraShapesPlacement = GetBlockTransform();
  Recount();
}

TWyxNestPart* TWyxNestedPart::RefPart() const { return As<TWyxNestPart>(GetRefBlock()); }

TWyxNestPart* TWyxNestedPart::RefMirrorPart() const {
  TWyxNestPart* part = RefPart();
  if (!As<TWyxNestOriginPart>(part) && !As<TWyxMirrorPart>(part)) throw Exception(SuNestEntity3);
  return part->DoMirror();
}

int TWyxNestedPart::GetPartCount() const {
  const TWyxNestPart* part = RefPart();
  return part ? part->GetPartCount() : 1;
}

void TWyxNestedPart::SetPlate(TWyxNestResult* sheet) {
  if (sheet == GetPlate()) return;
  // Both steps read `GetPlate`, so they must run while it is still the former sheet. Nothing is
  // counted on the new sheet here; that is left to `PlaceParts`.
  ReturnParts();
  RemovePartsFromEngine();
  FPlate = sheet;
  DropDerived();
}

void TWyxNestedPart::SetGapDist(double gap) {
  if (TWyxNestPart* part = RefPart()) part->SetGapDist(gap);
}

std::vector<TWyxNestPart*> TWyxNestedPart::PartsToCount() const {
  TWyxNestPart* part = RefPart();
  return part ? std::vector{part} : std::vector<TWyxNestPart*>{};
}

void TWyxNestedPart::PlaceParts() {
  const TWyxNestResult* sheet = GetPlate();
  if (!sheet || IsErased() || !FCountedParts.empty()) return;
  // Cleared first because `PartsToCount` can end up in `ResolvePart`, which would call `Recount`
  // in the middle of this count if the flag were still set.
  FAwaitsPart = false;
  const std::vector<TWyxNestPart*> parts = PartsToCount();
  FAwaitsPart = parts.empty();
  if (sheet->IsErased()) return;
  // The list remembers which parts were counted, so `ReturnParts` gives back these even if the
  // placement stands for another part by then. The amount is not remembered: both methods read it
  // from the sheet.
  FCountedParts.assign(parts.begin(), parts.end());
  for (TWyxNestPart* part : parts) part->PlaceOne(sheet->GetAmount());
}

void TWyxNestedPart::ReturnParts() {
  const std::vector<TWyxNestPart*> parts = GetCountedParts();
  FCountedParts.clear();
  FAwaitsPart = false;
  const TWyxNestResult* sheet = GetPlate();
  if (!sheet) return;
  for (TWyxNestPart* part : parts) part->ReturnOne(sheet->GetAmount());
}

std::vector<TWyxNestPart*> TWyxNestedPart::GetCountedParts() const {
  std::vector<TWyxNestPart*> parts;
  for (const auto& link : FCountedParts) {
    if (link) parts.push_back(link.Get());
  }
  return parts;
}

void TWyxNestedPart::Recount() {
  if (TWyxNestResult* sheet = GetPlate()) sheet->RecountPlacement(*this);
}

void TWyxNestedPart::AddPartsToEngine() {
  FNestedPartInfo.AddToEngine();
  // Set even when the info found no engine or no part and placed nothing. The flag means that the
  // placement belongs in the engine, so `ReturnToEngine` and `FollowPlacement` try again later.
  FInEngine = true;
}

void TWyxNestedPart::ReturnToEngine() {
  if (FInEngine) FNestedPartInfo.AddToEngine();
}

void TWyxNestedPart::RemovePartsFromEngine() {
  if (std::exchange(FInEngine, false)) FNestedPartInfo.RemoveFromEngine();
}

std::optional<TNestGeometricPack> TWyxNestedPart::NestGeometricPack() const {
  if (!GetPlate()) return std::nullopt;
  TNestGeometricPack pack;
  if (TWyxNestPart* part = RefPart()) {
    pack.Add(Share(*part), FNestedPartInfo.GetEngineTrans(), RadNormalize(GetRotation()));
  }
  return pack;
}

void TWyxNestedPart::AssignedExtraShapes(const TExtraShapes& source) {
  for (const auto& [name, shapes] : source) {
    const auto own = FExtraShapes.find(name);
    // Names that this placement lacks are passed over, and so is its own list, which `Clear` would
    // empty before it could be cloned.
    if (own == FExtraShapes.end() || &own->second == &shapes) continue;
    own->second.Clear();
    for (const TWyxShape* shape : shapes.Live()) own->second.Add(CloneOf(*shape));
  }
}

TWyxShapes& TWyxNestedPart::GetLabelShapes() { return FExtraShapes.at(kLabelsKey); }

TWyxShapes& TWyxNestedPart::GetTextShapes() { return FExtraShapes.at(kMarkTextsKey); }

TWyxShape* TWyxNestedPart::GetLabelShape() {
  const std::vector<TWyxShape*> labels = GetLabelShapes().Live();
  return labels.empty() ? nullptr : labels.front();
}

TWyxShapeList TWyxNestedPart::GetTextShapeList() {
  TWyxShapeList texts;
  for (TWyxShape* text : GetTextShapes().Live()) texts.push_back(Share(*text));
  return texts;
}

void TWyxNestedPart::CheckScaling(double x_scale, double y_scale, double shear) const {
  const auto is_one = [](double factor) { return FloatEquals(factor, 1, kRigidScaleTolerance); };
  if (is_one(x_scale) && is_one(y_scale) && FloatEquals(shear, 0, kRigidScaleTolerance)) return;
  const TWyxNestPart* part = RefPart();
  const std::string name = part ? "\"" + part->GetName() + "\"" : fmt::format("with the handle {}", FPartHandle);
  const std::string slant = shear == 0 ? "" : fmt::format(" with a shear of {}", FloatToStr(shear));
  throw EGraphics(
      fmt::format("The part {} is placed at a scale of {} x {}{}, but a placed part can only be turned and "
                  "moved",
                  name, FloatToStr(x_scale), FloatToStr(y_scale), slant));
}

std::shared_ptr<TWyxShape> TWyxNestedPart::TransformBy(const TMatrix2D& matrix) {
  RequireRigid(matrix);
  if (matrix.IsIdentity()) return Share(*this);
  auto result = TWyxInsert::TransformBy(matrix);
  if (TWyxNestResult* sheet = GetPlate()) sheet->RefreshSpecialCutups(*this);
  return result;
}

void TWyxNestedPart::TransformNestedParts(const TMatrix2D& matrix, bool in_engine) {
  // The matrix is checked but not applied. The engine is given the position that the placement has
  // now, so the move itself must come first.
  RequireRigid(matrix);
  if (in_engine) AddPartsToEngine();
}

void TWyxNestedPart::Modified(TShapeChange change) {
  DropDerived();
  // Done before the base class hears of the change, so that it meets labels and engine already in
  // step.
  if (change == TShapeChange::Geometry) FollowPlacement();
  TWyxInsert::Modified(change);
}

void TWyxNestedPart::FollowPlacement() {
  const TMatrix2D placement = GetBlockTransform();
  const std::optional<TMatrix2D> before = std::exchange(FExtraShapesPlacement, placement);
  // A former matrix that is not conformal is not inverted: the extra shapes stay, and the next
  // motion is measured from the placement recorded above.
  if (before && before->CheckConformal()) {
    // Undoes the former placement, then applies the new one. With a former move of (10, 0) and a
    // new one of (15, 5), both without a turn, the motion is (5, 5).
    const TMatrix2D motion = before->Inverse().Multiply(placement);
    if (!motion.IsIdentity()) MoveExtraShapes(motion);
  }
  if (FInEngine) FNestedPartInfo.AddToEngine();
}

void TWyxNestedPart::MoveExtraShapes(const TMatrix2D& motion) {
  for (auto& [name, shapes] : FExtraShapes) shapes.Transform(motion);
}

void TWyxNestedPart::DropDerived() {
  ++FChangeCount;
  // The two caches go together, since the split pieces are made from the path with cut-ups.
  FExportPathShapes.reset();
  FWithSpecialCutupPathShapes.reset();
  if (auto* group = As<TGsPartGroupNode>(GetNode())) group->MemberChanged();
}

void TWyxNestedPart::RefBlockGeoChanged() {
  // Has to be read before `DropDerived`, which resets the very path that this asks about.
  const bool was_connected = FWithSpecialCutupPathShapes.has_value();
  TWyxInsert::RefBlockGeoChanged();
  DropDerived();
  TWyxNestResult* sheet = GetPlate();
  if (!sheet) return;
  sheet->RefreshUtilization();
  if (was_connected) sheet->RefreshSpecialCutups(*this);
}

bool TWyxNestedPart::CanSaveToFile(int param) const {
  // `pemNest` passes for any `param`, `pemPathEdit` for none, and `CanExport` decides for the
  // rest.
  return FEditMode == pemNest || (FEditMode != pemPathEdit && CanExport(param));
}

int TWyxNestedPart::GetFillStyle() const {
  const TWyxNestPart* part = RefPart();
  const TWyxNestPart* origin = part ? part->GetOrigin() : nullptr;
  return origin && origin->GetPartCategory() == pcBevelPart ? kSolidFillStyle : TWyxInsert::GetFillStyle();
}

std::string TWyxNestedPart::Describe(const std::string& name, double area, int info_type) {
  if (info_type != kDetailedInfo) return name;
  return name + "\r\n" + Format(SAreaFmt, {FloatToStr(AppSys().GetUnitConfig().GetLocalArea(area, kAreaDecimals))});
}

std::string TWyxNestedPart::ToString(int info_type) const {
  const TWyxNestPart* part = RefPart();
  if (!part) return TWyxInsert::ToString(info_type);
  return Describe(part->GetPortionName(), info_type == kDetailedInfo ? part->GetPartArea() : 0, info_type);
}

void TWyxNestedPart::SetDocument(TCADDocument* document) {
  TWyxInsert::SetDocument(document);
  for (auto& [name, shapes] : FExtraShapes) shapes.SetDocument(document);
}

void TWyxNestedPart::AssignTo(TWyxObject& dest) const {
  TWyxInsert::AssignTo(dest);
  auto* placement = As<TWyxNestedPart>(dest);
  if (!placement) return;
  // Copied as they stand, so that the copy of a placement whose part is not found yet can still
  // look it up.
  placement->FPartHandle = FPartHandle;
  placement->FIsMirror = FIsMirror;
  placement->FEditMode = FEditMode;
  placement->FExtraShapesPlacement = placement->GetBlockTransform();
  placement->DropDerived();
  placement->Recount();
}

std::shared_ptr<TWyxObject> TWyxNestedPart::NewOfSameClass() const { return New<TWyxNestedPart>(); }

std::string TWyxNestedPart::GetFilerName() const { return "NestedPart"; }

void TWyxNestedPart::LoadFromXmlNode(TXmlNode node) {
  // `SetRefBlock(nullptr)` zeroes the handle and the flag, so it comes before both are read. A
  // block still held would also keep `GetRefBlock` from looking up the new handle.
  if (HeldBlock()) SetRefBlock(nullptr);
  FIsMirror = node.ReadBool("MirrorPart");
  FPartHandle = node.ReadInteger("PartHandle");
  TWyxInsert::LoadFromXmlNode(node);
  for (auto& [name, shapes] : FExtraShapes) {
    if (const TXmlNode list = node.FindNode(name)) shapes.LoadFromXmlNode(list);
  }
  FExtraShapesPlacement = GetBlockTransform();
  const int mode = node.ReadInteger("PartEditMode");
  // A number that is neither of these two modes is taken as `pemNone`.
  FEditMode = mode == pemNest || mode == pemPathEdit ? static_cast<TPartEditMode>(mode) : pemNone;

  const TWyxNestPart* part = RefPart();
  // The test reads `GetTechnologyShapes`, which needs no copies for an unedited placement. The
  // placement's own shapes are asked for only when there is a flag to clear.
  if (part && part->GetPartCategory() != pcBevelPart &&
      std::ranges::any_of(GetTechnologyShapes().Live(), IsBevelling)) {
    for (const auto& shape : GetShapes()) shape->SetIsBeveLingShape(kNoBevel);
  }
}

void TWyxNestedPart::SaveToXmlNode(TXmlNode node) const {
  TWyxInsert::SaveToXmlNode(node);
  node.WriteString("Class", GetFilerName());
  const TWyxNestPart* part = RefPart();
  // While the part is not found, the flag and the handle are written as they were read, so saving
  // keeps the reference.
  if (part ? FNestedPartInfo.IsMirrorPart() : FIsMirror) node.WriteBool("MirrorPart", true);
  node.WriteInteger("PartHandle", part ? StoredHandleOf(*part) : FPartHandle);
  node.WriteInteger("PartEditMode", FEditMode);
  for (const auto& [name, shapes] : FExtraShapes) shapes.SaveToXmlNode(node.NodeNew(name));
}

}  // namespace sheetnest
