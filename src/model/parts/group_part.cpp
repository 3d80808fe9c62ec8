/*
 * Keeps a group's members with their counts apart from the placements that arrange them, and
 * derives the group's stock from the members. Placing or returning the group is passed on to them,
 * multiplied by their counts. A load runs in two stages: reading notes down handles, and
 * `ResolveMembers` later turns them into parts. Both ways in, `AddOnePart` and `FindStoredPart`,
 * refuse a group that already reaches this one, because the recursive methods would not end on a
 * cycle.
 */
#include "model/parts/group_part.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/document/nest_document.h"
#include "model/document/part_table.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

/// A load builds no deeper tower of groups in groups, since amounts are worked out through all its levels.
constexpr int kMaxLoadedNesting = 3;

}  // namespace

// Searches downwards through member groups, and a group counts as reaching itself. That makes one
// test enough to refuse both a group put into itself and one put into its own descendant.
bool TWyxNestGroupPart::Reaches(const TWyxNestPart& part) const {
  return &part == this || std::ranges::any_of(FPartsInfoDic, [&part](const auto& entry) {
    const auto* group = As<TWyxNestGroupPart>(entry.first);
    return group && group->Reaches(part);
  });
}

void TWyxNestGroupPart::AddOnePart(TWyxNestPart& part, int count) {
  const auto* group = As<TWyxNestGroupPart>(part);
  if (count < 1 || (group && group->Reaches(*this))) return;
  int& total = FPartsInfoDic[Share(part)];
  // Summed in 64 bits, so two large counts cannot overflow before `ClampAmount` brings the total
  // back into range.
  total = ClampAmount(std::int64_t{total} + count);
}

void TWyxNestGroupPart::AddNestedPart(std::shared_ptr<TWyxNestedPart> placement) {
  if (std::ranges::find(FNestedParts, placement) == FNestedParts.end()) FNestedParts.push_back(std::move(placement));
}

void TWyxNestGroupPart::CopyPath(const TWyxShapes& path) {
  const auto update = UpdateScope(this);
  path.CopyShapesAndNodesTo(GetShapes());
}

void TWyxNestGroupPart::ReCalcNestedPart(int part_handle, TWyxNestPart& new_part) {
  const auto is_replaced = [part_handle](const std::shared_ptr<TWyxNestedPart>& placement) {
    return placement->IsLive() && placement->GetPartHandle() == part_handle;
  };
  // Gathered in a list of their own, since appending to `FNestedParts` inside the loop would
  // invalidate its iterators.
  TNestedPartList replacements;
  for (const auto& placement : FNestedParts) {
    if (!is_replaced(placement)) continue;
    // `TWyxNestPart::Instance` adds the base point again, so the insert point stays where it was:
    // with insert point (120, 40) and base point (20, 10) the offset is (100, 30), and the new
    // placement lands on (120, 40).
    const TPoint2D offset = placement->GetInsertPoint() - new_part.GetBasePoint();
    replacements.push_back(new_part.Instance(placement->GetRotation(), offset));
  }
  // Must come before the insertion: replacements could match the same handle and would then be
  // erased too.
  std::erase_if(FNestedParts, is_replaced);
  FNestedParts.insert(FNestedParts.end(), replacements.rbegin(), replacements.rend());
}

int TWyxNestGroupPart::GetAmountAvail() const {
  // Starts empty instead of at 0, because a 0 would win every later minimum.
  std::optional<int> fewest;
  for (const auto& [part, count] : FPartsInfoDic) {
    // A part and its twin draw on one stock.
    int needed = count;
    // Only the twin's entry adds the other count. With the origin held twice and its twin once,
    // the origin's entry asks for 2 and the twin's for 3; the minimum below then settles on the
    // stricter one.
    if (TWyxNestPart* origin = part->GetOrigin(); origin != part.get()) {
      if (const int* more = FPartsInfoDic.TryGetValue(Share(origin))) needed = ClampAmount(std::int64_t{count} + *more);
    }
    const int sets = SetsAvailable(part->GetAmountAvail(), needed);
    fewest = std::min(fewest.value_or(sets), sets);
  }
  return fewest.value_or(0);
}

void TWyxNestGroupPart::SetAmount(int amount) {
  TWyxNestOriginPart::SetAmount(amount);
  // Cleared after the base call, which may have stored the amount; `GetAmount` is worked out from
  // the members instead.
  FAmount = 0;
}

void TWyxNestGroupPart::SetAmountDone(int amount) {
  TWyxNestOriginPart::SetAmountDone(amount);
  FAmount = 0;
}

void TWyxNestGroupPart::PlaceOne(int plate_amount) {
  TWyxNestOriginPart::PlaceOne(plate_amount);
  // Three plates with a member held four times take 12 of that member.
  for (const auto& [part, count] : FPartsInfoDic) part->PlaceOne(ClampAmount(std::int64_t{plate_amount} * count));
}

void TWyxNestGroupPart::ReturnOne(int plate_amount) {
  TWyxNestOriginPart::ReturnOne(plate_amount);
  for (const auto& [part, count] : FPartsInfoDic) part->ReturnOne(ClampAmount(std::int64_t{plate_amount} * count));
}

bool TWyxNestGroupPart::IsContainPart(const TWyxNestPart& part) const {
  return std::ranges::any_of(FPartsInfoDic, [&part](const auto& entry) { return entry.first.get() == &part; });
}

int TWyxNestGroupPart::GetPartCount() const {
  std::int64_t total = 0;
  for (const auto& entry : FPartsInfoDic) total += entry.second;
  return ClampAmount(total);
}

std::string TWyxNestGroupPart::GetUUID() const {
  // Made from `GetVerID` at the first request and then kept, so a later change of that id leaves
  // it alone.
  if (FUUID.empty()) FUUID = GUIDToString(GetVerID());
  return FUUID;
}

bool TWyxNestGroupPart::GetSelected() const {
  // The test for empty comes first because stepping back from the end of an empty map is
  // undefined.
  return !FPartsInfoDic.IsEmpty() && std::prev(FPartsInfoDic.end())->first->GetSelected();
}

void TWyxNestGroupPart::AssignTo(TWyxObject& dest) const {
  TWyxNestOriginPart::AssignTo(dest);
  auto* group = As<TWyxNestGroupPart>(dest);
  // Assigning a group to itself would clear the very lists that the loops below read.
  if (!group || group == this) return;
  group->FCoedgeVolume = FCoedgeVolume;
  group->FCoedgeGapDist = FCoedgeGapDist;
  group->FPartsInfoDic.Clear();
  // The copy shares the member parts and so draws on the same stock, while its placements are
  // clones. A member that holds the destination is dropped by `AddOnePart`.
  for (const auto& [part, count] : FPartsInfoDic) group->AddOnePart(*part, count);
  group->FNestedParts.clear();
  for (const auto& placement : FNestedParts) {
    if (placement->IsLive()) group->FNestedParts.push_back(CloneOf(*placement));
  }
}

void TWyxNestGroupPart::SaveToXmlNode(TXmlNode node) const {
  TWyxNestOriginPart::SaveToXmlNode(node);
  node.WriteString("Class", GetFilerName());
  node.WriteFloat("CoedgeVolume", FCoedgeVolume);
  node.WriteFloat("CoedgeGapDist", FCoedgeGapDist);

  // A twin's own handle names nothing after a load, so it is counted with its origin.
  TOrderedMap<const TWyxNestPart*, std::int64_t> counts;
  for (const auto& [part, count] : FPartsInfoDic) counts[part->GetOrigin()] += count;
  const TXmlNode members = node.NodeNew("OriPartInfo");
  for (const auto& [origin, count] : counts) {
    const TXmlNode entry = members.NodeNew("Part");
    entry.WriteInteger("Handle", origin->GetHandle());
    entry.WriteInteger("Amount", ClampAmount(count));
  }

  const TXmlNode arrangement = node.NodeNew("NestedParts");
  for (const auto& placement : FNestedParts) {
    const TWyxNestPart* part = placement->RefPart();
    if (placement->IsErased() || !part) continue;
    const TXmlNode entry = arrangement.NodeNew("NestedPart");
    entry.WriteInteger("Handle", part->GetOrigin()->GetHandle());
    entry.WriteFloat("OffsetX", placement->GetInsertPoint().X);
    entry.WriteFloat("OffsetY", placement->GetInsertPoint().Y);
    entry.WriteFloat("Rotate", placement->GetRotation());
    // The handle written is the origin's, so this flag is what tells a load to go on to the twin
    // through `DoMirror`.
    entry.WriteBool("Mirror", As<TWyxMirrorPart>(part) != nullptr);
  }
}

void TWyxNestGroupPart::LoadFromXmlNode(TXmlNode node) {
  TWyxNestOriginPart::LoadFromXmlNode(node);
  const TCADNestDocument* document = GetNestDocument();
  const TXmlNode members = node.FindNode("OriPartInfo");
  if (!document || !members) return;
  FPartsInfoDic.Clear();
  FNestedParts.clear();
  for (const TXmlNode entry : members.Elements()) {
    // Only the handle is noted, since the part it names may not have been read yet.
    FStoredMembers.push_back({entry.ReadInteger("Handle"), entry.ReadInteger("Amount")});
  }
  if (const TXmlNode arrangement = node.FindNode("NestedParts")) {
    for (const TXmlNode entry : arrangement.Elements()) {
      FStoredPlacements.push_back({.Handle = entry.ReadInteger("Handle"),
                                   .InsertPoint = {entry.ReadFloat("OffsetX"), entry.ReadFloat("OffsetY")},
                                   .Rotation = entry.ReadFloat("Rotate"),
                                   .Mirror = entry.ReadBool("Mirror")});
    }
    FCoedgeVolume = node.ReadFloat("CoedgeVolume");
    FCoedgeGapDist = node.ReadFloat("CoedgeGapDist");
  }
  // During a table load the handles stay stored until the table calls `ResolveMembers`; at other
  // times the parts can be looked up at once.
  if (!document->GetNestParts().IsLoading()) ResolveMembers();
}

void TWyxNestGroupPart::ResolveMembers() {
  if (GetNestDocument()) ResolveMembers(0);
}

void TWyxNestGroupPart::ResolveMembers(int depth) {
  // Marks the group as being resolved, which breaks cycles in the stored data. If A names B and B
  // names A, resolving A resolves B, which finds A marked and leaves it out.
  const TScopedValue resolving(FResolving, true);
  // The list is emptied before the walk, so a second call finds nothing and adds no member or
  // placement twice.
  for (const TStoredMember& stored : std::exchange(FStoredMembers, {})) {
    TWyxNestPart* part = stored.Count < 1 ? nullptr : FindStoredPart(stored.Handle, depth);
    // Sets the count where `AddOnePart` would add to it: of two entries with one handle, the later
    // count stands.
    if (part) FPartsInfoDic.AddOrSetValue(Share(part), stored.Count);
  }
  for (const TStoredPlacement& stored : std::exchange(FStoredPlacements, {})) {
    TWyxNestPart* part = FindStoredPart(stored.Handle, depth);
    if (part && stored.Mirror) part = part->DoMirror();
    if (part) FNestedParts.push_back(part->Instance(stored.Rotation, stored.InsertPoint - part->GetBasePoint()));
  }
}

TWyxNestPart* TWyxNestGroupPart::FindStoredPart(int handle, int depth) {
  // Relies on the document being there, which the public `ResolveMembers` checks.
  auto* part = As<TWyxNestPart>(GetNestDocument()->GetNestParts().GetByHandle(handle));
  auto* group = As<TWyxNestGroupPart>(part);
  if (!group) return part;
  if (group->FResolving || depth >= kMaxLoadedNesting) return nullptr;
  // The group's own members must be in place first, as its nesting level and `Reaches` depend on
  // them.
  group->ResolveMembers(depth + 1);
  if (group->FLoadedNesting >= kMaxLoadedNesting || group->Reaches(*this)) return nullptr;
  // A group of plain parts has level 0, its holder 1, the next 2 and the next 3. A group at level
  // 3 is refused by the test above, so no load builds a fourth level.
  FLoadedNesting = std::max(FLoadedNesting, group->FLoadedNesting + 1);
  return group;
}

std::shared_ptr<TWyxObject> TWyxNestGroupPart::NewOfSameClass() const { return New<TWyxNestGroupPart>(); }

}  // namespace sheetnest
