#include "platform/kernel/document.h"

#include <algorithm>
#include <ranges>

#include "platform/base/scope_guard.h"
#include "platform/kernel/shapes_update.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {

void TWyxTechParam::LoadFromXmlNode(TXmlNode node) {
  TWyxObject::LoadFromXmlNode(node);
  GasValue = node.ReadString("GasValue", GasValue);
  PartDistance = node.ReadFloat("PartDistance");
}

void TWyxTechParam::SaveToXmlNode(TXmlNode node) const {
  TWyxObject::SaveToXmlNode(node);
  node.WriteString("GasValue", GasValue);
  node.WriteFloat("PartDistance", PartDistance);
}

void TCADDocument::AfterConstruction() {
  SetDocument(this);
  InitPortionTables();
  for (const auto& table : FPortionTables) table->SetDocument(this);
  Initialize();
}

void TCADDocument::InitPortionTables() {
  FModel = New<TWyxDocPortion>();
  FModel->SetDocument(this);
  FBlocks = New<TWyxCADBlockTable>();
  FTasks = New<TWyxPortionTable>();
  FPortionTables = {FBlocks, FTasks};
}

void TCADDocument::Initialize() {
  FTechParam = New<TWyxTechParam>();
  FTechParam->SetDocument(this);
}

void TCADDocument::FreeObjects() {
  FAttachedData = {};
  FDocMsgs.clear();
  FKindName.clear();
  FHoleSize = 0;
  FTextGroups.clear();
  FNextTextGroup = 1;
}

void TCADDocument::Clear() {
  const TScopedValue clearing(FClearing, true);
  FreeObjects();
  const TWyxObject blank;
  FModel->Assign(*New<TWyxDocPortion>());
  for (const auto& table : std::views::reverse(FPortionTables)) {
    table->Clear();
    table->Assign(blank);
  }
  Assign(blank);
  Initialize();
}

bool TCADDocument::IsInState(TState state) const { return state == TState::Loading ? FLoading : FClearing; }

void TCADDocument::SetProgress(const std::string& text, int total, int step) const {
  if (FOnProgress) FOnProgress(text, total, step);
}

void TCADDocument::LogInOneDocMsg(const std::string& message) {
  if (std::ranges::find(FDocMsgs, message) == FDocMsgs.end()) FDocMsgs.push_back(message);
}

std::vector<TWyxDocPortion*> TCADDocument::AllPortions() const {
  std::vector<TWyxDocPortion*> portions{FModel.get()};
  for (const auto& table : FPortionTables) {
    for (const auto& item : table->Items()) {
      if (auto* portion = As<TWyxDocPortion>(item)) portions.push_back(portion);
    }
  }
  return portions;
}

void TCADDocument::AddBlocks(TWyxCADBlockTable& blocks) {
  if (&blocks == FBlocks.get()) return;
  // An insert that only names its block would look for it in the wrong table afterwards.
  for (const TWyxBlock* block : blocks.Live<TWyxBlock>()) {
    for (const TWyxInsert* insert : TWyxInsert::InsertsAmong(block->GetShapes())) {
      if (!insert->FBlock) insert->ResolveRefBlock(Share(insert->FindBlockIn(blocks)));
    }
  }
  const TWyxDictionary::TItems moved = blocks.Items();
  blocks.Clear();
  for (const auto& block : moved) FBlocks->Add(block);
}

void TCADDocument::RemoveNonuseBlocks() {
  TBlockReferences references;
  for (const TWyxDocPortion* portion : AllPortions()) {
    if (!FBlocks->Contains(*portion)) ResolveShapes(portion->GetShapes(), references);
  }
  ResolvePathEditBlockReferences(references);

  // A shape that was copied from another document still holds that document's block.
  std::unordered_set<const TWyxObject*> used;
  for (const auto& [block, count] : references) used.insert(FBlocks->FindEquivalent(*block));
  const TWyxDictionary::TItems blocks = FBlocks->Items();
  for (const auto& block : std::views::reverse(blocks)) {
    if (!used.contains(block.get())) FBlocks->Remove(*block);
  }
}

void TCADDocument::ResolveShapes(const TWyxShapes& shapes, TBlockReferences& references) {
  for (const TWyxInsert* insert : shapes.Live<TWyxInsert>()) {
    const TWyxBlock* block = insert->GetRefBlock();
    if (block && ++references[block] == 1) ResolveShapes(block->GetShapes(), references);
    if (insert->HasOwnTechnology()) ResolveShapes(insert->GetShapes(), references);
  }
}

void TCADDocument::CheckTextGroups(TWyxShapes& shapes) {
  const auto update = ShapesUpdateScope(shapes);
  std::unordered_map<int, int> new_numbers;
  for (TWyxText* text : shapes.Live<TWyxText>()) {
    if (text->GetGroupText().empty()) continue;
    const int number = text->GetGroupNumber();
    const auto [entry, is_first_line] = new_numbers.emplace(number, number);
    while (is_first_line && !FTextGroups.insert(entry->second).second) entry->second = FNextTextGroup++;
    if (entry->second != number) text->SetGroup(text->GetGroupText(), entry->second);
  }
}

}  // namespace sheetnest
