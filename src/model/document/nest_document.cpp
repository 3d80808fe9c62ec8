#include "model/document/nest_document.h"

#include <algorithm>
#include <unordered_set>

#include "model/document/info_records.h"
#include "model/document/nest_tags.h"
#include "model/document/part_table.h"
#include "model/document/plate_table.h"
#include "model/document/result_table.h"
#include "model/groups/part_group_node.h"
#include "model/groups/parts_group.h"
#include "model/messages.h"
#include "model/parts/group_part.h"
#include "model/paths/nest_memento.h"
#include "platform/base/date_time.h"
#include "platform/base/files.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

constexpr char kPartsElement[] = "NestParts";
constexpr char kPlatesElement[] = "NestPlates";
constexpr char kTagsElement[] = "NestTags";
constexpr char kGroupsElement[] = "NestPartGroups";

std::string EngineIdentity() {
  std::string version = AppSys().GetVersion().ToString(".");
  try {
    return version + " " + FormatDateTime("YYYY-MM-DD hh:mm", GetFileTime(GetProgramPath()));
  } catch (const EFileError&) {
    // A program whose file was replaced while it runs must still be able to open a job.
    return version;
  }
}

TCADViewMsgs::TMsg PathEditBanner() {
  return {.Text = SPathEditState,
          .X = 0,
          .Y = 24,
          .Horizontal = TCADViewMsgs::TAlign::Center,
          .Vertical = TCADViewMsgs::TAlign::Near,
          .Color = 0xFFFFFF,
          .FontSize = 20};
}

void LoadIfPresent(TWyxObject& table, TXmlNode node) {
  if (node) table.LoadFromXmlNode(node);
}

/// A group part needs its members, which may be group parts again.
void AddNeeded(const TWyxNestPart* part, std::unordered_set<const TWyxNestPart*>& needed) {
  const auto* group = As<TWyxNestGroupPart>(part);
  if (!needed.insert(part).second || !group) return;
  for (const auto& member : group->GetPartsInfoDic()) AddNeeded(member.first.get(), needed);
}

[[noreturn]] void RefuseSwitch(const std::string& log_line, const std::string& message) {
  CmdLogln(log_line);
  throw Exception(message);
}

}  // namespace

TCADNestDocument::TCADNestDocument() = default;

TCADNestDocument::~TCADNestDocument() { SetEditMode(emNest); }

void TCADNestDocument::InitPortionTables() {
  TCADDocument::InitPortionTables();
  FNestParts = New<TWyxNestParts>();
  FNestPlates = New<TWyxNestPlates>();
  FNestResults = New<TWyxNestResults>();
  FNestPartsGroup = New<TWyxNestGroupTable>();
  std::erase(FPortionTables, FTasks);
  FTasks = FNestResults;
  FPortionTables.insert(FPortionTables.end(), {FNestParts, FNestPlates, FNestResults, FNestPartsGroup});
}

void TCADNestDocument::Initialize() {
  TCADDocument::Initialize();
  ResetEngine();
  FNestTags = New<TNestTags>();
  FNestTags->SetDocument(this);
  SetEditMode(emNest);
}

void TCADNestDocument::FreeObjects() {
  FNestEngine.reset();
  FNestTags.reset();
  TCADDocument::FreeObjects();
}

void TCADNestDocument::ResetEngine() {
  FNestEngine = std::make_unique<TNestEngine>(EngineIdentity());
  if (!FNestResults) return;
  for (const auto& sheet : FNestResults->Items()) Cast<TWyxNestResult>(*sheet).ReturnPlacementsToEngine();
}

void TCADNestDocument::ResetEngineAndLogId() {
  ResestLogUID();
  RenewEngineIds();
  ResetEngine();
}

void TCADNestDocument::RenewEngineIds() {
  // What keeps an id from before would meet the ones that the counter gives out again, so everything takes a new one.
  for (const auto& part : FNestParts->Items()) Cast<TWyxNestPart>(*part).RenewId();
  for (const auto& sheet : FNestResults->Items()) Cast<TWyxNestResult>(*sheet).RenewEngineIds();
  for (const auto& sheet : FNestResults->Items()) Cast<TWyxNestResult>(*sheet).FollowPlacementIds();
}

bool TCADNestDocument::IsBlankResult() const { return FNestResults->GetCountActive() == 0; }

bool TCADNestDocument::HasPlacementId(std::int64_t id, const TWyxNestedPart& except) const {
  return std::ranges::any_of(FNestResults->Items(), [&](const auto& sheet) {
    const TWyxNestedPart* holder = Cast<TWyxNestResult>(*sheet).NestedPartById(id);
    return holder && holder != &except;
  });
}

bool TCADNestDocument::HasSheetId(std::int64_t id, const TWyxNestResult& except) const {
  return std::ranges::any_of(FNestResults->Items(), [&](const auto& sheet) {
    return sheet.get() != &except && Cast<TWyxNestResult>(*sheet).GetId() == id;
  });
}

std::string TCADNestDocument::GetSessionName() const {
  return GetActiveTechParam().GetOrAttachInfo<TNestSessionInfo>().SessionName;
}

void TCADNestDocument::SetSessionName(const std::string& name) {
  GetActiveTechParam().GetOrAttachInfo<TNestSessionInfo>().SessionName = name;
}

void TCADNestDocument::SetEditMode(TEditMode mode) {
  if (mode == FEditMode) return;
  FEditMode = mode;
  if (mode == emPathEdit) {
    FEditModeMsgHandle = CADConfig().ViewMsgs.AddMsg(PathEditBanner());
  } else {
    CADConfig().ViewMsgs.DeleteMsg(std::exchange(FEditModeMsgHandle, 0));
  }
}

void TCADNestDocument::NestToPathEditMode() {
  if (FEditMode != emNest) RefuseSwitch(SuNestEntity5, SuNestEntity6);
  const auto update = UpdateScope(this);
  SetEditMode(emPathEdit);
  for (TWyxNestResult* sheet : FNestResults->Live<TWyxNestResult>()) {
    sheet->NestToPathEditMode();
    sheet->SetPathEditIsSort(false);
  }
}

void TCADNestDocument::PathEditToNestMode() {
  if (FEditMode != emPathEdit) RefuseSwitch(SuNestEntity7, SuNestEntity8);
  const auto update = UpdateScope(this);
  for (TWyxNestResult* sheet : FNestResults->Live<TWyxNestResult>()) sheet->PathEditToNestMode();
  SetEditMode(emNest);
}

void TCADNestDocument::Notify(const TWyxNotifyEvent& event, TWyxObject* sender) const {
  if (event && !IsInState(TState::Loading) && !IsInState(TState::Clearing)) event(sender);
}

void TCADNestDocument::NestAmountChanged(TWyxNestEntity* entity) { Notify(OnNestAmountChanged, entity); }

void TCADNestDocument::NestListAdd(TWyxDocPortion& portion) { Notify(OnNestAdd, &portion); }

void TCADNestDocument::NestListDelete(TWyxDocPortion& portion) { Notify(OnNestDelete, &portion); }

void TCADNestDocument::NestProgress(const std::string& text, int total, int step) const {
  SetProgress(text, total, step);
}

void TCADNestDocument::ResolvePathEditBlockReferences(TBlockReferences& references) {
  for (const auto& item : FNestResults->Items()) {
    for (const auto& node : Cast<TWyxDocPortion>(item).GetTopNode().SubNodes()) {
      if (auto* group = As<TGsPartGroupNode>(node)) ResolveShapes(group->GetConstPath(), references);
    }
  }
}

void TCADNestDocument::ClearIsHintPart() const {
  std::unordered_set<const TWyxNestPart*> needed;
  for (const auto* group : FNestPartsGroup->Live<TWyxNestPartsGroup>()) {
    for (const auto* part : group->GetRefParts()) AddNeeded(part, needed);
  }
  for (const auto* sheet : FNestResults->Live<TWyxNestResult>()) {
    for (const auto* placement : sheet->GetNestedParts()) AddNeeded(placement->RefPart(), needed);
    if (const auto* memento = sheet->GetNestMemento()) {
      for (const auto& kept : memento->GetOriNestedParts()) AddNeeded(kept->RefPart(), needed);
    }
  }
  for (TWyxNestPart* part : FNestParts->Live<TWyxNestPart>()) {
    if (part->GetIsHidePart() && !needed.contains(part)) part->Erase();
  }
}

void TCADNestDocument::LoadFromXmlNode(TXmlNode node) {
  const auto update = UpdateScope(this);
  TCADDocument::LoadFromXmlNode(node);
  SetEditMode(emNest);
}

void TCADNestDocument::LoadDefinitions(TXmlNode node) {
  LoadIfPresent(*FNestParts, node.FindNode(kPartsElement));
  LoadIfPresent(*FNestPlates, node.FindNode(kPlatesElement));
  LoadIfPresent(*FNestTags, node.FindNode(kTagsElement));
  LoadIfPresent(*FNestPartsGroup, node.FindNode(kGroupsElement));
}

void TCADNestDocument::SaveToXmlNode(TXmlNode node) const {
  TCADDocument::SaveToXmlNode(node);
  ClearIsHintPart();
  FNestParts->SaveToXmlNode(node.NodeNew(kPartsElement));
  FNestPlates->SaveToXmlNode(node.NodeNew(kPlatesElement));
  FNestTags->SaveToXmlNode(node.NodeNew(kTagsElement));
  FNestPartsGroup->SaveToXmlNode(node.NodeNew(kGroupsElement));
}

}  // namespace sheetnest
