#include "model/paths/nest_memento.h"

#include <algorithm>

#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

TWyxNestedPart* Find(const std::unordered_map<const TWyxShape*, TWyxNestedPart*>& parts, const TWyxShape* key) {
  const auto found = parts.find(key);
  return found == parts.end() ? nullptr : found->second;
}

}  // namespace

// The relations must be noted before ReplaceByCopies adds those of the copies to the same
// recorder.
TNestResultNestMemento::TNestResultNestMemento(TWyxNestResult& parent) : FParent(&parent) {
  parent.GetCoedgeRelation().CopyRelation(nullptr, FOriCoedgeRelationRec);
}

TWyxShapeList TNestResultNestMemento::GetOriCutupLists() const {
  TWyxShapeList originals;
  for (const TCutupPair& pair : FCutups) originals.push_back(pair.Original);
  return originals;
}

TWyxShapeList TNestResultNestMemento::GetNewCutupLists() const {
  TWyxShapeList clones;
  for (const TCutupPair& pair : FCutups) {
    if (pair.Clone) clones.push_back(pair.Clone);
  }
  return clones;
}

TWyxNestedPart* TNestResultNestMemento::CheckNewPartByOriPart(const TWyxShape* original) const {
  return Find(FCopyOf, original);
}

TWyxNestedPart* TNestResultNestMemento::CheckOriPartByNewPart(const TWyxShape* copy) const {
  return Find(FOriginalOf, copy);
}

// Null may mean an unknown line, a clone that was taken out, or a pair that never had a clone.
TWyxShape* TNestResultNestMemento::CheckAndGetNewCutup(const TWyxShape* original) const {
  const auto found = std::ranges::find_if(
      FCutups, [original](const TCutupPair& pair) { return pair.Original.get() == original && !pair.IsTakenOut; });
  return found == FCutups.end() ? nullptr : found->Clone.get();
}

// With line L erased and its clone C live on the sheet, the answer for L is true. Once C is erased
// it becomes false. During the return it is false for any line, so that this rule does not stand
// against restoring the originals.
bool TNestResultNestMemento::WouldCutTwice(const TWyxShape& line) const {
  if (FIsReturning) return false;
  const auto is_cut = [this](const std::shared_ptr<TWyxShape>& other) {
    return other && other->IsLive() && FParent->GetShapes().Contains(*other);
  };
  return std::ranges::any_of(FCutups, [&](const TCutupPair& pair) {
    if (IsMadeBySpecialCutup(*pair.Original)) return false;
    return (pair.Original.get() == &line && is_cut(pair.Clone)) || (pair.Clone.get() == &line && is_cut(pair.Original));
  });
}

// A pair that was not taken out counts even without a clone. One that was taken out counts only if
// its clone has since come back, live and on the sheet.
bool TNestResultNestMemento::StandsIn(const TCutupPair& pair) const {
  if (!pair.IsTakenOut) return true;
  return pair.Clone && pair.Clone->IsLive() && FParent->GetShapes().Contains(*pair.Clone);
}

void TNestResultNestMemento::AddCutup(std::shared_ptr<TWyxShape> original, std::shared_ptr<TWyxShape> clone) {
  FCutups.push_back({std::move(original), std::move(clone)});
}

void TNestResultNestMemento::AddTwinOf(const std::shared_ptr<TWyxShape>& clone) {
  // A clone that it knows stands for its line, again if it was taken out.
  const auto pair = std::ranges::find(FCutups, clone, &TCutupPair::Clone);
  if (pair != FCutups.end()) {
    pair->IsTakenOut = false;
    return;
  }
  // A line first made in path-edit mode has no original. The return removes the clones and
  // restores originals, so without this twin the new line would be lost.
  const auto twin = CloneOf(*clone);
  FParent->GetShapes().Add(twin);
  twin->Erase();
  AddCutup(twin, clone);
}

// The pairs stay, so that the return takes the clones off the sheet, where they could be restored over their originals.
void TNestResultNestMemento::RemoveCutup(const TWyxShape& clone) {
  for (TCutupPair& pair : FCutups) {
    if (pair.Clone.get() == &clone) pair.IsTakenOut = true;
  }
}

void TNestResultNestMemento::ClearCutups() {
  for (TCutupPair& pair : FCutups) pair.IsTakenOut = true;
}

// The pemNest mark is also how LoadFromXmlNode recognises the kept parts of a saved sheet.
void TNestResultNestMemento::KeepPart(TWyxNestedPart& part) {
  FOriNestedParts.push_back(Share(part));
  part.Erase();
  part.SetPartEditMode(pemNest);
}

void TNestResultNestMemento::PairParts(TWyxNestedPart& original, TWyxNestedPart& copy) {
  FCopyOf[&original] = &copy;
  FOriginalOf[&copy] = &original;
}

void TNestResultNestMemento::AddCopy(const std::shared_ptr<TWyxNestedPart>& copy) {
  copy->SetPartEditMode(pemPathEdit);
  FNewNestedParts.push_back(copy);
  if (const auto* item = As<TWyxNestedGroupParts>(copy)) {
    // Both the switch and the loading of a file come through here, so the members of a whole group
    // are paired with themselves either way.
    for (const auto& member : item->GetGroup()) PairParts(*member, *member);
  }
}

std::shared_ptr<TWyxNestedPart> TNestResultNestMemento::TakePart(TWyxNestedPart& part) {
  auto copy = CloneOf(part);
  copy->AssignedExtraShapes(part.GetExtraShapes());
  KeepPart(part);
  AddCopy(copy);
  PairParts(part, *copy);
  return copy;
}

TWyxShapeList TNestResultNestMemento::TakeGroup(const TGsPartGroupNode& node) {
  // A saved group is cut as a whole only while it is whole: an erased member would be cut, and come back.
  const auto is_cut = [&node](const auto& member) { return member->IsLive() && member->GetNode() == &node; };
  // The choice changes the counts. A whole group of three live members gives three kept parts and
  // one new item. With one member erased, it gives two kept parts and two copies.
  if (node.GetIsEntirety() && std::ranges::all_of(node.GetGroup(), is_cut)) {
    const auto item = New<TWyxNestedGroupParts>();
    item->SetNestPartsGroup(node.GetNestPartsGroup());
    item->SetPotionInfo(node.GetTranInfo(), node.GetRotation());
    item->AddGroupData(node.GetGroup());
    for (const auto& member : node.GetGroup()) KeepPart(*member);
    AddCopy(item);
    return {item};
  }
  TWyxShapeList copies;
  for (const auto& member : node.GetGroup()) {
    if (member->IsLive()) copies.push_back(TakePart(*member));
  }
  return copies;
}

TWyxShapeList TNestResultNestMemento::TakeNode(const TGsNode& node) {
  if (node.IsErased()) return {};
  if (const auto* group = As<TGsPartGroupNode>(node)) return TakeGroup(*group);
  TWyxShape* shape = node.GetRefShape();
  if (!shape || shape->IsErased()) return {};
  if (auto* part = As<TWyxNestedPart>(shape)) return {TakePart(*part)};
  // Lines of special cut-ups are left alone here. BindSpecialCutups sees to those after the
  // switch.
  if (!shape->GetIsCutupLine() || FParent->IsSpecialCutupCurve(*shape)) return {};
  shape->Erase();
  AddCutup(Share(*shape), CloneOf(*shape));
  return {FCutups.back().Clone};
}

void TNestResultNestMemento::ReplaceByCopies() {
  TGsTopNode& order = FParent->GetTopNode();
  TWyxShapeList sequence;
  // The loop runs over a snapshot of the nodes, so that it stays valid if taking a node changes
  // the order.
  for (const auto& node : std::vector(order.SubNodes())) {
    std::ranges::move(TakeNode(*node), std::back_inserter(sequence));
  }
  const auto node =
      TGsPartGroupInPathEditNode::CreateGroupNew(TWyxNestedGroup(FNewNestedParts), GetNewCutupLists(), sequence);
  node->SetNestResult(FParent);
  // With their node in the order already, the stand-ins get none of their own.
  order.Add(node);
  order.MoveFirst(*node);
  for (const auto& shape : sequence) FParent->GetShapes().Add(shape);

  // The copies are new shapes that the noted relations do not mention, so their relations are
  // calculated afresh.
  for (const auto& [shape, results] : FParent->CalcRelation(*node)) {
    for (const TCoedgeResult& result : results) {
      FParent->GetCoedgeRelation().AddRelation(As<TWyxNestedPart>(shape), As<TWyxNestedPart>(result.ShapeB));
    }
  }
}

void TNestResultNestMemento::RestoreOriginals() {
  const TScopedValue returning(FIsReturning, true);
  for (const auto& node : FParent->GetTopNode().SubNodes()) {
    if (auto* path_edit = As<TGsPartGroupInPathEditNode>(node)) path_edit->Retire();
  }
  for (const auto& copy : FNewNestedParts) {
    copy->Erase();
    copy->SetPartEditMode(pemNone);
    // It stays among the shapes, and must not move the members a second time when all of those are moved.
    if (auto* item = As<TWyxNestedGroupParts>(copy)) item->ReleaseMembers();
  }
  for (const auto& part : FOriNestedParts) {
    part->Restore();
    part->SetPartEditMode(pemNone);
  }
  // The list must be complete before the clones are erased below. StandsIn asks whether a clone
  // that was taken out is live again, and after the erasing it would say no, leaving the original
  // erased for good.
  TWyxShapeList restored;
  for (const TCutupPair& pair : FCutups) {
    if (pair.IsKept && StandsIn(pair)) restored.push_back(pair.Original);
  }
  for (const auto& clone : GetNewCutupLists()) clone->Erase();
  for (const auto& original : restored) original->Restore();
  DropStandIns();
  MoveRemnantsLast();
  FOriCoedgeRelationRec.CopyRelation(nullptr, FParent->GetCoedgeRelation());
}

void TNestResultNestMemento::DropStandIns() const {
  // Brought back, a stand-in would be cut over what it stood for, and a new switch makes new ones.
  TWyxShapes& shapes = FParent->GetShapes();
  TWyxShapeList stand_ins(FNewNestedParts.begin(), FNewNestedParts.end());
  std::ranges::copy(GetNewCutupLists(), std::back_inserter(stand_ins));
  for (const auto& stand_in : stand_ins) {
    if (shapes.Contains(*stand_in)) shapes.Remove(*stand_in);
  }
}

void TNestResultNestMemento::MoveRemnantsLast() const {
  // The nodes are gathered first and moved afterwards, so that the order does not change under the
  // loop.
  std::vector<TGsNode*> remnants;
  for (const auto& node : FParent->GetTopNode().SubNodes()) {
    if (node->IsLive() && node->GetRefShape() && node->GetRefShape()->GetIsRemnant()) remnants.push_back(node.get());
  }
  FParent->GetTopNode().MoveLast(remnants);
}

void TWyxNestResult::MarkMode(TEditMode mode) {
  FEditMode = mode;
  FShowsPathOrder = mode == emPathEdit;
  FShowsPartOrder = mode == emNest;
}

void TWyxNestResult::NestToPathEditMode() {
  // A second switch would take the copies for originals, so an existing memento ends the call.
  if (FNestMemento) return;
  const auto update = UpdateScope(this);
  MarkMode(emPathEdit);
  FPathEditIsSort = false;
  FNestMemento = std::make_unique<TNestResultNestMemento>(*this);
  FNestMemento->ReplaceByCopies();
  BindSpecialCutups(emPathEdit);
}

void TWyxNestResult::PathEditToNestMode() {
  const auto update = UpdateScope(this);
  // The mode is set even when there is no memento, which is all that a sheet without one needs.
  MarkMode(emNest);
  if (!FNestMemento) return;
  FNestMemento->RestoreOriginals();
  BindSpecialCutups(emNest);
  // The memento leaves the sheet before the parts are refreshed, so the sheet already counts as
  // out of path-edit mode. The local pointer keeps the list of parts alive for the loop.
  const auto memento = std::move(FNestMemento);
  for (const auto& part : memento->GetOriNestedParts()) {
    const auto node_update = UpdateScope(part->GetNode());
    part->RefBlockGeoChanged();
  }
}

}  // namespace sheetnest
