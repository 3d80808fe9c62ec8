/*
 * Holds a document's part definitions and brings new parts in. AddShape, InsertPartAfter and the
 * part lists all go through AddPart, which clones the source, prepares the clone and then adds it.
 * Added, Deleting and the rename handler keep an index of upper-case portion names in step with
 * the table; name look-ups and the search for a free suffix read it. TWyxNestPartListExt must
 * place its drawing blocks in the document before its parts.
 */
#include "model/document/part_table.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_set>

#include "model/document/info_records.h"
#include "model/document/nest_document.h"
#include "model/parts/group_part.h"
#include "platform/base/date_time.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

/// Walks the palette in wide steps, so that parts that follow each other look different.
int ColorIndexOf(int ordinal) {
  constexpr int kStep = 15;
  constexpr int kStart = 75;
  constexpr int kPaletteEnd = 235;
  constexpr int kPaletteStart = 11;
  constexpr int kShadesOfHue = 10;
  constexpr std::array kAvoided{71, 81, 91, 92, 101, 111, 112, 121, 122, 131};

  // Ordinal 0 gives position 75 and index 86; ordinal 10 gives position 225 and index 236, which
  // wraps to 12. The quotient shifts the colours one further on each lap of the palette.
  const int position = ordinal * kStep + kStart;
  int index = position % kPaletteEnd + position / kPaletteEnd + kPaletteStart;
  while (index >= kPaletteEnd) index -= kPaletteEnd - kPaletteStart;
  if (index % kShadesOfHue == 0) index += 2;
  // Comes after the step off the tens, which can itself land on an avoided index: 110 becomes 112
  // and then 114.
  if (std::ranges::find(kAvoided, index) != kAvoided.end()) index += 2;
  return index;
}

void MoveDrawing(TWyxNestPart& part, TPoint2D offset) {
  const auto update = UpdateScope(&part);
  for (const auto& shape : part.GetShapes()) shape->TranslateBy(offset);
  if (TWyxCurve* outline = part.GetOutlineB()) outline->TranslateBy(offset);
  if (const auto* group = As<TWyxNestGroupPart>(part)) {
    for (const auto& member : group->GetPartedList()) member->TranslateBy(offset);
  }
}

void MoveInfos(TWyxNestPart& source, TWyxNestPart& dest) {
  for (const auto& info : std::vector(source.GetInfoList())) {
    dest.AttachInfo(info);
    source.DettachInfo(*info);
  }
}

bool RunsAgainst(const TWyxCurve& piece, const TWyxCurve& outline) {
  const double start = outline.ParamOfPoint(piece.GetStartPoint());
  const double middle = outline.ParamOfPoint(piece.EvalPoint((piece.GetStartParam() + piece.GetEndParam()) / 2));
  const double end = outline.ParamOfPoint(piece.GetEndPoint());
  if (end > start) return !(start < middle && middle < end);
  return end < start && end <= middle && middle <= start;
}

void DirectOutline(TWyxNestPart& part, bool clockwise) {
  const auto update = UpdateScope(&part);
  if (TWyxCurve* bound = part.GetBound()) return bound->SetClockWise(clockwise);
  TWyxCurve* outline = part.GetOutlineB();
  if (!outline) return;
  // The outline is turned first, as the pieces are then measured against its new direction.
  outline->SetClockWise(clockwise);
  for (TWyxCurve* piece : part.GetShapes().Live<TWyxCurve>()) {
    if (piece->GetKind() == kOutlineKind && RunsAgainst(*piece, *outline)) piece->ReverseDir();
  }
}

void ApplyOutlineDirection(TWyxNestPart& part) {
  constexpr int kClockwise = 1;
  constexpr int kCounterClockwise = 2;
  const int direction = CADConfig().Import.OutlineDirection;
  if (direction == kClockwise || direction == kCounterClockwise) DirectOutline(part, direction == kClockwise);
}

bool IsLivePart(const TWyxNestPart* part) { return part->IsLive(); }

}  // namespace

std::string NameSuffixOf(int counter) {
  constexpr int kLetters = 26;
  // Counter 25 gives "Z", 26 gives "A1" and 27 gives "B1".
  const std::string letter(1, static_cast<char>('A' + counter % kLetters));
  return counter < kLetters ? letter : letter + std::to_string(counter / kLetters);
}

bool TWyxNestParts::IsFull() const {
  // Counting the live parts walks the table, which only a table of that size needs.
  return GetCount() >= MaxNestPartCount() && GetCountActive() >= MaxNestPartCount();
}

TWyxNestPart* TWyxNestParts::AddPart(TWyxNestPart& source, int amount, bool move_to_origin, bool take_infos) {
  if (!GetDocument() || IsFull()) {
    if (OnAddPartOverstep) OnAddPartOverstep(nullptr);
    return nullptr;
  }
  if (source.GetObjectName().empty()) source.SetName(GetAutoPartName(source));
  const auto part = CloneOf(source);
  // Done before Add, so the clone is not yet in the index and cannot clash with itself.
  NameClone(source, *part);
  if (move_to_origin) MoveDrawing(*part, -source.GetExtMin());
  part->SetColorIndex(ColorIndexOf(GetCount()));
  if (part->GetIsSpecifyColor()) part->SetColor(source.GetColor());
  part->SetAmount(std::min(amount, MaxNestPartAmount()));
  if (take_infos) MoveInfos(source, *part);
  part->ClearEmptyData();

  Add(part);
  // The info records were attached before Added bound the label handler, so their keys are
  // collected here.
  CheckandAddLabelParam(*part);
  GetDocument()->CheckTextGroups(part->GetShapes());
  ApplyOutlineDirection(*part);
  return part.get();
}

// Only a live namesake calls for a suffix, though the suffix then avoids the names of erased parts
// too. The source's portion name is passed on without it, so several parts can share one index
// entry.
void TWyxNestParts::NameClone(const TWyxNestPart& source, TWyxNestPart& part) {
  std::string name = source.GetObjectName();
  if (HasLivePartNamed(name)) name += CheckNameUnion(name);
  part.SetName(name);
  part.SetPortionName(source.GetPortionName().empty() ? name : source.GetPortionName());
}

TWyxNestPart* TWyxNestParts::AddShape(const TWyxShape& shape, int amount, const std::string& name) {
  const auto part = New<TWyxNestOriginPart>();
  if (const auto* insert = As<TWyxInsert>(shape); insert && !insert->IsFlyScan()) {
    insert->ExplodeTo(part->GetShapes());
  } else {
    part->GetShapes().Add(CloneOf(shape));
  }
  part->SetName(name);
  return AddPart(*part, amount, true, true);
}

TWyxNestPart* TWyxNestParts::InsertPartAfter(TWyxNestPart& source, const TWyxNestPart* after, int amount,
                                             bool move_to_origin) {
  TWyxNestPart* part = AddPart(source, amount, move_to_origin, true);
  if (part && after) Move(*part, IndexOf(*after) + 1);
  return part;
}

bool TWyxNestParts::HasLivePartNamed(std::string_view name) const {
  const auto found = FPartsByName.find(UpperCase(name));
  return found != FPartsByName.end() && std::ranges::any_of(found->second, IsLivePart);
}

TWyxNestPart* TWyxNestParts::PartByName(std::string_view name) const {
  if (!HasLivePartNamed(name)) return nullptr;
  // A sole entry must be the live part just found. Among several, the table is walked instead,
  // since the index keeps the order of filing, not that of the table.
  if (const auto& namesakes = FPartsByName.at(UpperCase(name)); namesakes.size() == 1) return namesakes.front();
  for (const auto& item : Items()) {
    if (auto* part = As<TWyxNestPart>(item); part && part->IsLive() && SameText(part->GetName(), name)) return part;
  }
  return nullptr;
}

std::string TWyxNestParts::GetAutoPartName(const TWyxNestPart& part) {
  if (OnGetAutoPartName) return OnGetAutoPartName(part);
  const std::string date = FormatDateTime("YYYYMMDD");
  return date + CheckNameUnion(date);
}

std::string TWyxNestParts::CheckNameUnion(const std::string& name) {
  std::string suffix;
  // The first pass tries the bare name. All names share the counter, so with "Bracket" taken and
  // the counter at 2 the answer is "C", provided "BracketC" is free.
  while (FPartsByName.contains(UpperCase(name + suffix))) {
    suffix = NameSuffixOf(FAutoPartIdx);
    FAutoPartIdx = FAutoPartIdx < std::numeric_limits<int>::max() ? FAutoPartIdx + 1 : 0;
  }
  return suffix;
}

void TWyxNestParts::IndexName(TWyxNestPart& part) {
  ForgetName(part);
  const std::string& name = FIndexedNames[&part] = UpperCase(part.GetPortionName());
  FPartsByName[name].push_back(&part);
}

void TWyxNestParts::ForgetName(const TWyxNestPart& part) {
  // On a rename the part already bears its new name, so the key it was filed under comes from
  // FIndexedNames.
  const auto entry = FIndexedNames.extract(&part);
  if (entry.empty()) return;
  std::vector<TWyxNestPart*>& namesakes = FPartsByName.at(entry.mapped());
  // From the back, where a part that is renamed or removed has usually just been added.
  namesakes.erase(std::prev(std::find(namesakes.rbegin(), namesakes.rend(), &part).base()));
  // An empty entry would keep the name taken for CheckNameUnion, which only asks whether the key
  // exists.
  if (namesakes.empty()) FPartsByName.erase(entry.mapped());
}

bool TWyxNestParts::CheckandAddLabelParam(const TWyxNestPart& part) {
  const auto* user_data = part.GetInfo<TJsonUserData>();
  if (user_data) GetOrAttachInfo<TLabelParamData>().addJsonKey(user_data->GetData());
  return user_data != nullptr;
}

void TWyxNestParts::ChangeLabelKeyWord(TWyxObject* sender) {
  if (const auto* part = As<TWyxNestPart>(sender)) CheckandAddLabelParam(*part);
}

void TWyxNestParts::Added(TWyxObject& item) {
  if (auto* part = As<TWyxNestPart>(item)) {
    const TLink<TWyxNestParts> table = this;
    part->SetOnChangeLabelKeyWord([table](TWyxObject* sender) {
      if (table) table->ChangeLabelKeyWord(sender);
    });
    part->SetOnRename([table](TWyxObject* sender) {
      if (table) table->IndexName(Cast<TWyxNestPart>(sender));
    });
    // Filed before the base class tells the document, so that a listener can already find the part
    // by name.
    IndexName(*part);
  }
  TWyxNestTable::Added(item);
}

void TWyxNestParts::Deleting(TWyxObject& item) {
  // The reverse order of Added: the document hears of the part while its name is still indexed.
  TWyxNestTable::Deleting(item);
  if (auto* part = As<TWyxNestPart>(item)) {
    part->SetOnChangeLabelKeyWord({});
    part->SetOnRename({});
    ForgetName(*part);
  }
}

void TWyxNestParts::Clear() {
  TWyxNestTable::Clear();
  FAutoPartIdx = 0;
}

void TWyxNestParts::LoadFromXmlNode(TXmlNode node) {
  {
    const TScopedValue loading(FLoading, true);
    TWyxNestTable::LoadFromXmlNode(node);
  }
  // A group may be read before its members, so these are resolved once all items are in the table.
  for (TWyxNestGroupPart* group : Live<TWyxNestGroupPart>()) group->ResolveMembers();
  FAutoPartIdx = std::max(node.ReadInteger("AutoPartIndex"), 0);
}

void TWyxNestParts::SaveToXmlNode(TXmlNode node) const {
  TWyxNestTable::SaveToXmlNode(node);
  node.WriteInteger("AutoPartIndex", FAutoPartIdx);
}

std::vector<TWyxNestPart*> TWyxNestPartList::AddToDoc(TCADNestDocument& document) {
  const auto update = UpdateScope(&document);
  TWyxNestParts& table = document.GetNestParts();
  std::vector<TWyxNestPart*> added;
  for (const auto& part : *this) {
    // Stopping here keeps AddPart from raising OnAddPartOverstep and a null out of the result.
    if (table.IsFull()) break;
    added.push_back(table.AddPart(*part, part->GetAmount(), true, true));
  }
  return added;
}

void TWyxNestPartListExt::SetExtBlocks(std::shared_ptr<TWyxCADBlockTable> blocks) {
  FExtBlocks = blocks ? std::move(blocks) : New<TWyxCADBlockTable>();
}

void TWyxNestPartListExt::AddBlocksToDoc(TCADDocument& document) {
  if (FExtBlocks->GetCount() == 0) return;
  std::unordered_set<std::string> taken_names;
  for (const TWyxBlock* block : document.GetBlocks().Live<TWyxBlock>()) {
    taken_names.insert(UpperCase(block->GetObjectName()));
  }
  std::unordered_map<std::string, std::shared_ptr<TWyxBlock>> blocks_by_old_name;
  for (TWyxBlock* block : FExtBlocks->Live<TWyxBlock>()) {
    // The parts' inserts are looked up by the old names, so these are recorded before any
    // renaming. Letter case does not matter: if the document has "CLIP", a block "Clip" is renamed
    // to a GUID, and an insert that refers to "clip" is still bound to it.
    const std::string old_name = UpperCase(block->GetObjectName());
    blocks_by_old_name.emplace(old_name, Share(block));
    if (taken_names.contains(old_name)) block->SetName(GUIDToString(CreateGUID()));
  }
  document.AddBlocks(*FExtBlocks);
  for (const auto& part : *this) {
    for (TWyxCADInsert* insert : part->GetShapes().Live<TWyxCADInsert>()) {
      const auto found = blocks_by_old_name.find(UpperCase(insert->GetRefBlockName()));
      if (found != blocks_by_old_name.end() && insert->GetRefBlock() != found->second.get()) {
        insert->SetRefBlock(found->second);
      }
    }
  }
}

std::vector<TWyxNestPart*> TWyxNestPartListExt::AddToDoc(TCADNestDocument& document) {
  // Binding comes first because the table clones the parts, and the clones are to carry inserts
  // that are already bound.
  AddBlocksToDoc(document);
  return TWyxNestPartList::AddToDoc(document);
}

}  // namespace sheetnest
