/*
 * Keeps a saved arrangement of parts as its own copies of their placements, moved so that their
 * common box starts at the origin. The coedge relations are carried over to the copies, and each
 * cluster found in them gets a node of its own; paths may be stored beside them. A copy is held
 * both in a list and under its part, and the part counts come from the latter. Assigning one group
 * to another rebuilds the arrangement through the same steps, and a table finds and erases the
 * groups that contain a part.
 */
#include "model/groups/parts_group.h"

#include <algorithm>
#include <optional>

#include "model/groups/relation_copy.h"
#include "model/messages.h"
#include "model/parts/group_part.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

constexpr TColor kGroupColor = 0x0000FF;

// The offset goes onto the translation and the angle stays: a placement at (120, 80) with an
// offset of (-100, -50) is copied to (20, 30).
std::shared_ptr<TWyxNestedPart> CopyPlacement(const TWyxNestedPart& source, TPoint2D offset) {
  const TWyxNestedPartInfo& info = source.GetPartInfo();
  auto copy = source.RefPart()->Instance(info.GetRadian(), info.GetTrans() + offset);
  copy->CopyPathOrderFrom(source);
  source.CopyTechTo(*copy, true);
  return copy;
}

}  // namespace

void TWyxNestPartsGroup::AfterConstruction() {
  TWyxNestEntity::AfterConstruction();
  SetColor(kGroupColor);
  FUUID = GUIDToString(GetVerID());
}

void TWyxNestPartsGroup::AddNestParts(const TWyxNestedGroup& placements, const TCoedgeRelationRecorder& relations,
                                      bool turn_clockwise) {
  TWyxNestedGroup sources = placements;
  // Filtered before copying, since a copy needs a part and the lists of sources and copies must
  // stay parallel for the relations.
  std::erase_if(sources, [](const auto& source) { return source->IsErased() || !source->RefPart(); });
  const TRect2D box = sources.GetBoundBox();
  FBoundBox = box.IsValid() ? box : TRect2D::AtPoint(Org2D);

  const auto update = UpdateScope(this);
  TWyxNestedGroup copies;
  for (const auto& source : sources) {
    const auto copy = CopyPlacement(*source, -FBoundBox.MinPoint());
    // Turns about the origin. A box from (100, 50) to (300, 150) gives copies from (0, 0) to (200,
    // 100), which then lie from (0, -200) to (100, 0).
    if (turn_clockwise) copy->RotateBy(-kPi / 2);
    copy->ExplodeTo(GetShapes());
    AddCopy(copy);
    copies.push_back(copy);
  }
  AddCoedgeRelation(sources, copies, relations);
  if (turn_clockwise) {
    const TPoint2D corner = FBoundBox.MinPoint();
    // The lower corner stays and the sides change places, so a box from (100, 50) to (300, 150)
    // becomes one from (100, 50) to (200, 250).
    FBoundBox = TRect2D::CreateNormalize(corner, corner + TPoint2D{FBoundBox.Height(), FBoundBox.Width()});
  }
}

void TWyxNestPartsGroup::AddCopy(std::shared_ptr<TWyxNestedPart> copy) {
  // The document gives it the handle by which the group's element refers to it.
  copy->SetDocument(GetDocument());
  // Shared with the dictionary first, as the move below empties the pointer.
  FPartsInfoDic[copy->RefPart()].push_back(copy);
  FNestedParts.push_back(std::move(copy));
}

void TWyxNestPartsGroup::AddNode(TWyxNestedGroup members) {
  FNodeList.emplace_back(TGsPartGroupNode::CreateGroup(std::move(members)))->SetDocument(GetDocument());
}

void TWyxNestPartsGroup::AddCoedgeRelation(const TWyxNestedGroup& sources, const TWyxNestedGroup& copies,
                                           const TCoedgeRelationRecorder& relations) {
  FIsSavePath = true;
  CopyCoedgeRelations(sources, copies, relations, FCoedgeRelationRecorder);
  // Clusters are read from the recorder that the line above has filled with the copies' relations.
  for (TWyxNestedGroup& cluster : FindCoedgeClusters(copies, FCoedgeRelationRecorder)) AddNode(std::move(cluster));
  CopyGroupPaths(sources, copies, false);
}

// Leaves the exploded shapes and the box, so a caller that refills the group must clear the shapes
// itself.
void TWyxNestPartsGroup::ClearArrangement() {
  FNodeList.clear();
  FCoedgeRelationRecorder.Clear();
  FPartsInfoDic.Clear();
  FNestedParts.clear();
  FPaths.Clear();
  FIsSavePath = false;
}

void TWyxNestPartsGroup::CopyPaths(const TWyxShapes& paths) { paths.CopyShapesAndNodesTo(FPaths); }

std::vector<TWyxNestPart*> TWyxNestPartsGroup::GetRefParts() const {
  std::vector<TWyxNestPart*> parts;
  for (const auto& copy : FNestedParts) parts.push_back(copy->RefPart());
  return parts;
}

int TWyxNestPartsGroup::GetNestPartCount(const TWyxNestPart& part) const {
  std::size_t count = 0;
  for (const auto& [key, copies] : FPartsInfoDic) {
    // Keys with the same origin count as one part: 2 copies under one and 3 under another make 5.
    if (key->GetOrigin() == part.GetOrigin()) count += copies.size();
  }
  return static_cast<int>(count);
}

std::vector<std::pair<TWyxNestPart*, int>> TWyxNestPartsGroup::GetNestPartInfo() const {
  TOrderedMap<TWyxNestPart*, int> counts;
  for (const auto& [key, copies] : FPartsInfoDic) counts[key->GetOrigin()] += static_cast<int>(copies.size());
  return {counts.begin(), counts.end()};
}

bool TWyxNestPartsGroup::IsContainPart(const TWyxNestPart& part) const {
  return std::ranges::any_of(FPartsInfoDic, [&part](const auto& entry) {
    return entry.first->GetOrigin() == part.GetOrigin() || entry.first->IsContainPart(part);
  });
}

bool TWyxNestPartsGroup::IsCoedge() const { return !FCoedgeRelationRecorder.GetKeyParts().empty(); }

TVHPolygonList TWyxNestPartsGroup::GetShape() const {
  TVHPolygonList polygons;
  for (const TWyxShape* path : FPaths.Live()) polygons.push_back(path->GetShape());
  return polygons;
}

const TWyxNestPart* TWyxNestPartsGroup::LastGroupPart() const {
  const TWyxNestPart* last = nullptr;
  for (const auto& entry : FPartsInfoDic) {
    // The loop runs to the end, so among several group parts the last in the dictionary's order
    // wins.
    if (As<TWyxNestGroupPart>(entry.first)) last = entry.first;
  }
  return last;
}

bool TWyxNestPartsGroup::IsEntirety() const { return !FPaths.IsEmpty() || LastGroupPart(); }

std::string TWyxNestPartsGroup::GetUUID() const {
  if (FUUID.empty()) FUUID = GUIDToString(GetVerID());
  return FUUID;
}

int TWyxNestPartsGroup::GetAmountAvail() const {
  // The scarcest part decides: 3 sets of one and 2 of another give 2. A group without parts gives
  // 0.
  std::optional<int> fewest;
  for (const auto& [part, count] : GetNestPartInfo()) {
    const int sets = SetsAvailable(part->GetAmountAvail(), count);
    fewest = std::min(fewest.value_or(sets), sets);
  }
  return fewest.value_or(0);
}

int TWyxNestPartsGroup::GetAmountUsed() const {
  const TWyxNestPart* group_part = LastGroupPart();
  return group_part ? group_part->GetAmountUsed() : 0;
}

// Asks the base class by name, because the group's own GetBoundBox calls this and would recurse
// without end.
TPoint2D TWyxNestPartsGroup::GetExtMin() const { return TWyxNestEntity::GetBoundBox().MinPoint(); }

// Takes the size from the stored box and the position from the base class: a box from (100, 50) to
// (300, 150) with its extent starting at (0, 0) gives (0, 0) to (200, 100).
TRect2D TWyxNestPartsGroup::GetBoundBox() const { return FBoundBox.Translated(GetExtMin() - FBoundBox.MinPoint()); }

TWyxCurve* TWyxNestPartsGroup::GetBound() const {
  // Asked afresh, because the block does not hear of changes of the paths.
  CalcBounds(true);
  return FBound.get();
}

void TWyxNestPartsGroup::CalcBounds(bool /*ignore_no_cut_port*/) const {
  FBound = GetOutlineB() ? nullptr : Share(FindMaxAreaCurve(FPaths, true));
}

std::string TWyxNestPartsGroup::ToString(int /*info_type*/) const {
  std::string text;
  for (const auto& [part, count] : GetNestPartInfo()) {
    text += Format(SNestPartsGroupHint, {part->GetName(), count}) + "\r\n";
  }
  return text;
}

void TWyxNestPartsGroup::SetDocument(TCADDocument* document) {
  TWyxNestEntity::SetDocument(document);
  for (const auto& copy : FNestedParts) copy->SetDocument(document);
  for (const auto& node : FNodeList) node->SetDocument(document);
  FPaths.SetDocument(document);
}

void TWyxNestPartsGroup::AssignTo(TWyxObject& dest) const {
  TWyxNestEntity::AssignTo(dest);
  auto* group = As<TWyxNestPartsGroup>(dest);
  // Assigning a group to itself must stop here, or the clearing below would empty the source.
  if (!group || group == this) return;
  // The copies bring their shapes again.
  group->GetShapes().Clear();
  group->ClearArrangement();
  const TWyxNestedGroup copies = GetPartsList();
  // The copies already lie as turned, so they are not turned again.
  group->AddNestParts(copies, FCoedgeRelationRecorder, false);
  group->CopyPaths(FPaths);
  // The copies of a turned group lie below the origin, and the paths must come along when they are moved up to it.
  if (const TRect2D box = copies.GetBoundBox(); box.IsValid()) {
    // The same shift that AddNestParts gave the copies: for a turned group from (0, -200) to (100,
    // 0) it is (0, 200).
    group->FPaths.Transform(TMatrix2D().Translate(-box.MinPoint()));
  }
}

std::shared_ptr<TWyxObject> TWyxNestPartsGroup::NewOfSameClass() const { return New<TWyxNestPartsGroup>(); }

TWyxNestPartsGroup& TWyxNestGroupTable::AddGroup(const std::shared_ptr<TWyxNestPartsGroup>& group) {
  Add(group);
  return *group;
}

std::vector<TWyxNestPartsGroup*> TWyxNestGroupTable::CheckPartInGroup(const TWyxNestPart& part) const {
  std::vector<TWyxNestPartsGroup*> groups = Live<TWyxNestPartsGroup>();
  std::erase_if(groups, [&part](const TWyxNestPartsGroup* group) { return !group->IsContainPart(part); });
  return groups;
}

std::vector<TWyxNestPartsGroup*> TWyxNestGroupTable::ErasePartGroup(const TWyxNestPart& part) {
  // The list is complete before the first group is erased, because the search sees live groups
  // only.
  std::vector<TWyxNestPartsGroup*> groups = CheckPartInGroup(part);
  for (TWyxNestPartsGroup* group : groups) group->Erase();
  return groups;
}

}  // namespace sheetnest
