/*
 * Keeps a nested sheet in step with its plate, its parts, the nesting engine and its document.
 * Shapes come and go through `ShapeAdded` and `ShapeRemoved`, which maintain the id map, the part
 * count, the engine entries and the used amounts together. Erasing and restoring the sheet return
 * and take those amounts as a whole, so the code checks whether the sheet is live before it moves
 * them. The engine knows sheets and placements by id, which is why ids are made unique before
 * anything is handed to it.
 */
#include "model/sheets/nest_result.h"

#include <algorithm>
#include <istream>
#include <unordered_set>

#include "cutups/cutoff_region.h"
#include "cutups/remnant_plate.h"
#include "cutups/special_cutup_manager.h"
#include "model/document/nest_document.h"
#include "model/groups/part_group_node.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/amount_checker.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

// Works on a list of pointers taken beforehand and shares each shape before erasing it, so the
// caller owns what it gets back. The answer runs from the last shape to the first.
template <class Predicate>
TWyxShapeList EraseShapes(const TWyxShapes& shapes, Predicate is_taken) {
  TWyxShapeList erased;
  const std::vector<TWyxShape*> live = shapes.Live();
  for (auto shape = live.rbegin(); shape != live.rend(); ++shape) {
    if (!is_taken(**shape)) continue;
    erased.push_back(Share(*shape));
    (*shape)->Erase();
  }
  return erased;
}

}  // namespace

TWyxNestResult::TWyxNestResult()
    : FHashID(GetLogUID()), FSpecialCutupManager(std::make_unique<TSpecialCutupManager>(*this)) {
  SetHomeRefType(CADConfig().HomeRefType | kHomeFromConfig);
}

// The engine and the plate both refer to the sheet by address or id, so both must drop it before
// it goes.
TWyxNestResult::~TWyxNestResult() {
  if (TNestEngine* engine = GetNestEngine()) {
    engine->ClearPlate(*this);
    engine->ReduceMemory();
  }
  if (FPlate) FPlate->UnregisterNestResult(*this);
}

TCADNestDocument* TWyxNestResult::GetNestDocument() const { return As<TCADNestDocument>(GetDocument()); }

TNestEngine* TWyxNestResult::GetNestEngine() const {
  const TCADNestDocument* document = GetNestDocument();
  return document ? document->GetNestEngine() : nullptr;
}

void TWyxNestResult::SetDocument(TCADDocument* document) {
  const bool is_other = document != GetDocument();
  // Has to run before the base call: the engine is found through the document, and afterwards that
  // would be the new one.
  if (TNestEngine* engine = GetNestEngine(); engine && is_other) engine->ClearPlate(*this);
  TWyxTask::SetDocument(document);
  FRemnantPlateManager->SetDocument(document);
  if (!is_other) return;
  // Ids are settled first, because the placements enter the new engine under them.
  KeepIdApart();
  for (TWyxNestedPart* placement : GetNestedParts()) placement->AddPartsToEngine();
}

void TWyxNestResult::KeepIdApart() {
  const TCADNestDocument* document = GetNestDocument();
  if (!document) return;
  while (document->HasSheetId(FHashID, *this)) FHashID = GetLogUID();
  // The map is being walked here, so its keys are left alone until `FollowPlacementIds` builds
  // them anew.
  for (const auto& [id, placed] : FNestedPartIdDict) KeepPlacementIdApart(*placed.Part);
  FollowPlacementIds();
}

// An id is taken when another placement on this sheet or in the document has it. Each new id is
// tested again, since it may be in use as well.
void TWyxNestResult::KeepPlacementIdApart(TWyxNestedPart& placement) const {
  const TCADNestDocument* document = GetNestDocument();
  const auto is_taken = [&](std::int64_t id) {
    const TWyxNestedPart* holder = NestedPartById(id);
    return (holder && holder != &placement) || (document && document->HasPlacementId(id, placement));
  };
  while (is_taken(placement.GetPartInfo().GetId())) placement.RenewEngineId();
}

void TWyxNestResult::SetPlate(TWyxNestPlate* plate) {
  if (plate == GetPlate()) return;
  if (TWyxNestPlate* former = GetPlate()) {
    // An erased sheet returned its amount when it was erased. Returning it again here would count
    // it twice.
    if (IsLive()) former->ReturnOne(FAmount);
    former->UnregisterNestResult(*this);
  }
  FPlate = plate;
  DropPolygon();
  if (!plate) return;
  plate->RegisterNestResult(*this);
  if (IsLive()) plate->PlaceOne(FAmount);
}

void TWyxNestResult::SetAmount(int amount) { ChangeAmount(amount, true); }

void TWyxNestResult::SetAmountArbitrarily(int amount) { ChangeAmount(amount, false); }

void TWyxNestResult::ChangeAmount(int amount, bool check_part_amount) {
  TNestResultAmountChecker checker(*this);
  checker.CheckAmount(amount, check_part_amount);
  // Before `FAmount` changes, because the checker takes the difference from the sheet's old
  // amount.
  checker.SetResultAmount();
  FAmount = checker.GetAmount();
  if (TCADNestDocument* document = GetNestDocument()) document->NestAmountChanged(GetPlate());
}

void TWyxNestResult::EraseKeepingPlate() {
  // Guards against giving the amounts back twice.
  if (IsErased()) return;
  const auto update = UpdateScope(GetDocument());
  TWyxTask::Erase();
  for (TWyxNestedPart* placement : GetNestedParts()) placement->ReturnParts();
  if (FPlate) FPlate->ReturnOne(FAmount);
}

void TWyxNestResult::Erase() {
  if (IsErased()) return;
  const auto update = UpdateScope(GetDocument());
  EraseKeepingPlate();
  // Checked after the sheet's own amount has been returned. With two divided sheets of 1 on a
  // plate, the first erase leaves 1 in use and the plate stays; the second leaves 0 and takes the
  // plate along.
  if (FIsDivideResult && FPlate && FPlate->GetAmountUsed() == 0) FPlate->Erase();
}

// The counterpart of `Erase`. It does nothing on a live sheet, whose amounts are already counted.
void TWyxNestResult::Restore() {
  if (IsLive()) return;
  const auto update = UpdateScope(GetDocument());
  TWyxTask::Restore();
  for (TWyxNestedPart* placement : GetNestedParts()) placement->PlaceParts();
  if (!FPlate) return;
  FPlate->PlaceOne(FAmount);
  if (FPlate->IsErased()) FPlate->Restore();
}

void TWyxNestResult::Reset() {
  FSpecialCutupManager->Clear();
  FNestMemento.reset();
  FRemnantPlateManager->Clear();
  SetCutoffLineManager(std::make_unique<TCutoffLineManager>());
  // The nodes go too, and would otherwise search their members once for each that leaves.
  for (const auto& shape : GetShapes()) {
    if (As<TGsPartGroupNode>(shape->GetNode())) shape->SetNode(nullptr);
  }
  TWyxTask::Reset();
  FCoedgeRelationRecorder.Clear();
}

std::shared_ptr<TWyxNestedPart> TWyxNestResult::PlacePart(TWyxNestPart& part, double angle, TPoint2D offset) {
  return PlacePart(part.Instance(angle, offset));
}

// Adding to the list is enough to register the placement: the id, the count, the engine and the
// used amounts are dealt with in `ShapeAdded`.
std::shared_ptr<TWyxNestedPart> TWyxNestResult::PlacePart(std::shared_ptr<TWyxNestedPart> placement) {
  GetShapes().Add(placement);
  PlacedPartsChanged();
  return placement;
}

void TWyxNestResult::AddCoedgeParts(const TWyxNestedGroup& group) {
  if (group.empty()) return;
  // The node is looked up on the first member alone, so the members must already share it. It
  // joins the order before they are added.
  if (auto* node = As<TGsPartGroupNode>(group.front()->GetNode())) GetTopNode().Add(Share(*node));
  for (const auto& member : group) PlacePart(member);
}

TWyxNestedPart* TWyxNestResult::NestedPartById(std::int64_t id) const {
  const auto found = FNestedPartIdDict.find(id);
  return found == FNestedPartIdDict.end() ? nullptr : found->second.Part;
}

bool TWyxNestResult::GetIsEmpty() const { return FNestedPartIdDict.empty(); }

void TWyxNestResult::CheckCanAdd(const TWyxShape& shape) const {
  // Only a restore: a remnant's lines and label are added live before the remnant that binds them is read.
  if (shape.IsErased() && FRemnantPlateManager->WouldCutTwice(shape)) throw EListError(kCutTwiceMessage);
  // As with the other checks here, a live shape passes, so adding new shapes is not hindered.
  if (shape.IsErased() && IsKeptForNestMode(shape)) throw EListError(kKeptForNestModeMessage);
  if (shape.IsErased() && FNestMemento && FNestMemento->WouldCutTwice(shape)) throw EListError(kCutInItsPlaceMessage);
  TWyxTask::CheckCanAdd(shape);
}

bool TWyxNestResult::IsKeptForNestMode(const TWyxShape& shape) const {
  // The return to nest mode marks the sheet first, and then restores what the memento kept.
  if (!FNestMemento || FEditMode != emPathEdit) return false;
  return std::ranges::any_of(FNestMemento->GetOriNestedParts(),
                             [&shape](const auto& kept) { return kept.get() == &shape; });
}

void TWyxNestResult::ShapeAdded(TWyxShape& shape) {
  if (auto* placement = As<TWyxNestedPart>(shape)) {
    KeepPlacementIdApart(*placement);
    const int count = placement->GetPartCount();
    // The id has just been made free of other placements, so a clash means that this very
    // placement is already in the map. The throw comes before the count, the engine or the amounts
    // are touched.
    if (!FNestedPartIdDict.try_emplace(placement->GetPartInfo().GetId(), TPlaced{placement, count}).second) {
      throw EListError(kDuplicateKeyMessage);
    }
    FPartCount += count;
    FCoedgeRelationRecorder.AddSinglePart(*placement);
    PlacedPartsChanged();
    // `ShapeRemoved` and `ReturnPlacementsToEngine` later compare this link to tell whether the
    // placement still belongs here.
    placement->SetPlate(this);
    placement->AddPartsToEngine();
    placement->PlaceParts();
  }
  FRemnantPlateManager->ShapeRestored(shape);
  FSpecialCutupManager->ShapeCameOrWent(shape);
  TWyxTask::ShapeAdded(shape);
}

void TWyxNestResult::ShapeRemoved(TWyxShape& shape) {
  auto* placement = As<TWyxNestedPart>(shape);
  // Compares the object as well as the id, so that a placement which never got into the map cannot
  // remove the entry of another.
  if (placement && NestedPartById(placement->GetPartInfo().GetId()) == placement) {
    // Subtracts the count stored on adding, not the present one. A placement that came with 4
    // parts and now answers 5 still takes off 4, and the total stays right.
    FPartCount -= FNestedPartIdDict.extract(placement->GetPartInfo().GetId()).mapped().PartCount;
    FCoedgeRelationRecorder.RemovePart(*placement);
    PlacedPartsChanged();
    // A sheet read without its memento has parts that would be saved even when they are erased.
    if (!FNestMemento && placement->GetPartEditMode() == pemNest) placement->SetPartEditMode(pemNone);
    // A placement that has meanwhile gone to another sheet keeps its engine entries and amounts,
    // which are now that sheet's concern.
    if (placement->GetPlate() == this) {
      placement->RemovePartsFromEngine();
      placement->ReturnParts();
    }
  }
  FSpecialCutupManager->ShapeCameOrWent(shape);
  TWyxTask::ShapeRemoved(shape);
}

void TWyxNestResult::ShapeChanged(TWyxShape& shape, TShapeChange change) {
  RefreshUtilization();
  FSpecialCutupManager->ShapeChanged(shape, change);
  // A placement tells its node itself, and a special cut-up keeps its own curves in step.
  auto* node = As<TGsPartGroupInPathEditNode>(shape.GetNode());
  if (node && !As<TWyxNestedPart>(shape) && !IsMadeBySpecialCutup(shape)) node->MemberChanged();
  TWyxTask::ShapeChanged(shape, change);
}

// Brings the books up to date for a placement whose number of parts may have changed in place. It
// leaves the amounts and the engine first and enters them again afterwards. One that is not in the
// map is passed over.
void TWyxNestResult::RecountPlacement(TWyxNestedPart& placement) {
  const auto found = FNestedPartIdDict.find(placement.GetPartInfo().GetId());
  if (found == FNestedPartIdDict.end() || found->second.Part != &placement) return;
  placement.ReturnParts();
  placement.RemovePartsFromEngine();
  const int count = placement.GetPartCount();
  // With 10 in total, 3 stored and 5 now, the total becomes 10 + (5 - 3) = 12 and the stored count
  // becomes 5.
  FPartCount += count - std::exchange(found->second.PartCount, count);
  RefreshUtilization();
  placement.AddPartsToEngine();
  placement.PlaceParts();
}

// Leaves the map keyed by the former ids, so lookups by id fail until `FollowPlacementIds` has
// run.
void TWyxNestResult::RenewEngineIds() {
  FHashID = GetLogUID();
  for (const auto& shape : GetShapes()) {
    auto* placement = As<TWyxNestedPart>(shape);
    // A placement listed here but at home in another list is left to that list, so it is not
    // renewed twice.
    if (placement && placement->GetHomeList() == &GetShapes()) placement->RenewEngineId();
  }
}

// Fills a second map, because a new id may equal the former key of another placement and would
// collide with it if the keys were changed in place.
void TWyxNestResult::FollowPlacementIds() {
  std::unordered_map<std::int64_t, TPlaced> keyed;
  for (const auto& [former, placed] : FNestedPartIdDict) keyed.emplace(placed.Part->GetPartInfo().GetId(), placed);
  FNestedPartIdDict = std::move(keyed);
}

void TWyxNestResult::ReturnPlacementsToEngine() {
  for (const auto& shape : GetShapes()) {
    if (auto* placement = As<TWyxNestedPart>(shape); placement && placement->GetPlate() == this) {
      placement->ReturnToEngine();
    }
  }
}

void TWyxNestResult::PlacedPartsChanged() {
  RefreshUtilization();
  FNestDealWithTextStyle = ntsNull;
}

void TWyxNestResult::Changed() {
  TWyxTask::Changed();
  RefreshUtilization();
}

// A grouped placement is judged by the path of its group, a single one by its own technology
// shapes. The first illegal lead ends the search.
bool TWyxNestResult::GetIllegalLeadline() const {
  // The members of a group share one list, and so do the untouched placements of a part.
  std::unordered_set<const TWyxShapes*> examined;
  for (const TWyxNestedPart* placement : GetNestedParts()) {
    auto* group = As<TGsPartGroupNode>(placement->GetNode());
    const TWyxShapes& shapes = group ? group->GetConstPath() : placement->GetTechnologyShapes();
    if (!examined.insert(&shapes).second) continue;
    if (!std::ranges::all_of(shapes.Live<TWyxCurve>(), &TWyxCurve::CheckAllLeadLegal)) return true;
  }
  return false;
}

bool TWyxNestResult::GetIllegalNestedPart() const {
  return std::ranges::any_of(GetNestedParts(), &TWyxNestedPart::GetPosInvalid);
}

TWyxShapeList TWyxNestResult::ClearRemnant() {
  return EraseShapes(GetShapes(), [](const TWyxShape& shape) {
    // Curves made by a special cut-up stay, although they too may be cut-up lines.
    return (shape.GetIsCutupLine() || shape.GetIsRemnant()) && !IsMadeBySpecialCutup(shape);
  });
}

TWyxShapeList TWyxNestResult::ClearSplitLines() { return EraseShapes(GetShapes(), IsSplitLine); }

TWyxShapeList TWyxNestResult::ClearCutUpLines() {
  return EraseShapes(GetShapes(), [](const TWyxShape& shape) {
    return shape.GetLayerName() == kPlateCutUpLayer && !IsMadeBySpecialCutup(shape);
  });
}

void TWyxNestResult::SetIsDivideResult(bool divided) {
  FIsDivideResult = divided;
  // A divided sheet may be measured by another rule, so the kept value no longer holds.
  RefreshUtilization();
}

void TWyxNestResult::SetSortingStream(std::unique_ptr<std::iostream> stream) { FSortingStream = std::move(stream); }

TWyxNamedObject* TWyxNestResult::GetLockTag() const {
  const TCADNestDocument* document = GetNestDocument();
  return document ? document->GetNestTags().GetByName(kNestLockTag) : nullptr;
}

// The lock is nothing but the document's lock tag among the sheet's own tags. Without a nest
// document there is no such tag, and `SetNestLocked` then does nothing.
bool TWyxNestResult::GetNestLocked() const {
  return !FNestTags.empty() && std::ranges::find(FNestTags, Share(GetLockTag())) != FNestTags.end();
}

void TWyxNestResult::SetNestLocked(bool locked) {
  const auto tag = Share(GetLockTag());
  // The comparison also keeps the tag from being added a second time.
  if (!tag || locked == GetNestLocked()) return;
  if (locked) {
    FNestTags.push_back(tag);
  } else {
    std::erase(FNestTags, tag);
  }
}

// The stamp is renewed on demand: calls at an unchanged change count answer the same id, and the
// first call after a change makes another.
TGUID TWyxNestResult::GetVerID() const {
  if (FVerGuid != GetChangeCount()) {
    FVerID = CreateGUID();
    FVerGuid = GetChangeCount();
  }
  // Filled once from the stamp of that moment. Later stamps leave it alone, so it identifies the
  // sheet while the version id moves on.
  if (FUUID.empty()) FUUID = GUIDToString(FVerID);
  return FVerID;
}

void TWyxNestResult::SetVerID(const TGUID& id) {
  TWyxTask::SetVerID(id);
  // Ties the given id to the present change count. Without this the next `GetVerID` could take it
  // for outdated and replace it.
  FVerGuid = GetChangeCount();
}

const std::string& TWyxNestResult::GetUUID() const {
  if (FUUID.empty()) FUUID = GUIDToString(GetVerID());
  return FUUID;
}

}  // namespace sheetnest
