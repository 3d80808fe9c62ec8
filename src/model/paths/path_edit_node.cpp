/*
 * Keeps the parts and cut-ups of a sheet in path-edit mode in one cutting sequence and turns that
 * sequence into a path. The cut-ups stand in two lists, one of their own and one shared with the
 * parts, and an edit has to change both, mirror itself into the sheet's memento and then report
 * the changed sequence. A cut-up that leaves is handed to a node of its own in the cutting order.
 * Saving writes handles for the cut-ups and the sequence, which loading resolves back to shapes.
 */
#include "model/paths/path_edit_node.h"

#include <algorithm>

#include "model/groups/group_xml.h"
#include "model/paths/nest_memento.h"
#include "model/sheets/nest_result.h"

namespace sheetnest {
namespace {

constexpr char kFitShapesElement[] = "FitPrecisionShapes";
constexpr char kCutupsElement[] = "CutupGroup";
constexpr char kSequenceElement[] = "TotalSeqList";

/// Special cut-ups bring their own curves into the path.
bool BelongsInPath(const std::shared_ptr<TWyxShape>& shape) { return shape->IsLive() && !IsMadeBySpecialCutup(*shape); }

}  // namespace

std::shared_ptr<TGsPartGroupInPathEditNode> TGsPartGroupInPathEditNode::CreateGroupNew(TWyxNestedGroup parts,
                                                                                       TWyxCutupGroup cutups,
                                                                                       TWyxShapeList sequence) {
  auto node = New<TGsPartGroupInPathEditNode>();
  node->TakeGroup(std::move(parts));
  node->FCutupGroup = std::move(cutups);
  node->FTotalShapeList = std::move(sequence);
  for (const auto& cutup : node->FCutupGroup) node->TakeOver(*cutup);
  return node;
}

TGsPartGroupInPathEditNode* TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(const TGsTopNode& top_node) {
  for (const auto& node : top_node.SubNodes()) {
    if (auto* found = As<TGsPartGroupInPathEditNode>(node); found && found->IsLive()) return found;
  }
  return nullptr;
}

TWyxNestResult* TGsPartGroupInPathEditNode::GetNestResult() const { return FNestResult.Get(); }

void TGsPartGroupInPathEditNode::SetNestResult(TWyxNestResult* sheet) { FNestResult = sheet; }

TNestResultNestMemento* TGsPartGroupInPathEditNode::GetNestMemento() const {
  // Once the node is retired, later edits to it no longer reach the memento, even though the sheet
  // is still linked.
  return FNestResult && !FRetired ? FNestResult->GetNestMemento() : nullptr;
}

void TGsPartGroupInPathEditNode::Retire() {
  // The flag goes up before Erase because CheckErase and BuildPath both test it. A second call
  // returns here.
  if (std::exchange(FRetired, true)) return;
  Erase();
  SetPath(TWyxShapes(), true);
}

void TGsPartGroupInPathEditNode::AddCutups(const TWyxShapeList& shapes, bool first) {
  // A shape that its sheet would not restore is refused before any other is added. The line of a special cut-up comes
  // and goes with its cut-up, which gives it its clone here.
  for (const auto& shape : shapes) {
    if (IsMadeBySpecialCutup(*shape)) throw EListError(kCutWithItsCutupMessage);
    if (FNestResult && shape->IsErased() && shape->GetHomeList() == &FNestResult->GetShapes()) {
      FNestResult->CheckCanAdd(*shape);
    }
  }
  for (const auto& shape : shapes) {
    shape->Restore();
    // A shape that this node already holds is only restored. Adding it again would list it twice
    // and cut it twice.
    if (shape->GetNode() == this) continue;
    TakeOver(*shape);
    // Each shape goes in front of the one before it: adding A and then B with `first` gives B, A
    // and then the old sequence.
    FCutupGroup.insert(first ? FCutupGroup.begin() : FCutupGroup.end(), shape);
    FTotalShapeList.insert(first ? FTotalShapeList.begin() : FTotalShapeList.end(), shape);
    if (TNestResultNestMemento* memento = GetNestMemento()) memento->AddTwinOf(shape);
  }
  SequenceChanged();
}

std::shared_ptr<TWyxShape> TGsPartGroupInPathEditNode::AddSpecialCutupPath(TWyxShape& shape) {
  std::shared_ptr<TWyxShape> clone;
  if (TNestResultNestMemento* memento = GetNestMemento()) {
    clone = CloneOf(shape);
    // The clone joins the sheet's shapes before the node takes it over. The memento keeps the
    // original together with its clone, so that RemoveCutup can later be called with the clone.
    FNestResult->GetShapes().Add(clone);
    TakeOver(*clone);
    memento->AddCutup(Share(shape), clone);
    FCutupGroup.push_back(clone);
    FTotalShapeList.push_back(clone);
  }
  SequenceChanged();
  return clone;
}

void TGsPartGroupInPathEditNode::LetGo(const std::shared_ptr<TWyxShape>& cutup) const {
  // A shape that meanwhile belongs to another node is left there.
  if (cutup->GetNode() != this) return;
  cutup->SetNode(nullptr);
  // Without a cutting order above this node there is nowhere to put a new node, and the shape
  // stays without one.
  if (TGsTopNode* order = GetParent()) {
    const auto own_node = New<TGsShapeNode>(cutup);
    order->Add(own_node);
    own_node->CheckErase();
  }
}

// The pointer is taken by value because RemoveCutupByPri passes an element of FTotalShapeList
// itself; a reference would dangle or change while that list is being erased from.
void TGsPartGroupInPathEditNode::DropCutup(std::shared_ptr<TWyxShape> cutup) {
  LetGo(cutup);
  if (TNestResultNestMemento* memento = GetNestMemento()) memento->RemoveCutup(*cutup);
  std::erase(FCutupGroup, cutup);
  std::erase(FTotalShapeList, cutup);
}

void TGsPartGroupInPathEditNode::RemoveCutup(TWyxShape& shape) {
  const auto cutup = Share(shape);
  // Parts and cut-ups of other nodes are ignored, since only a member of the cut-up list may be
  // dropped here.
  if (std::ranges::find(FCutupGroup, cutup) == FCutupGroup.end()) return;
  DropCutup(cutup);
  cutup->Erase();
  SequenceChanged();
}

// In cut, part, cut, part, cut the two outer cut-ups go and the middle one stays. If the sequence
// holds nothing but cut-up lines, the first loop empties it and the second finds nothing.
void TGsPartGroupInPathEditNode::RemoveCutupByPri() {
  while (!FTotalShapeList.empty() && FTotalShapeList.back()->GetIsCutupLine()) DropCutup(FTotalShapeList.back());
  while (!FTotalShapeList.empty() && FTotalShapeList.front()->GetIsCutupLine()) DropCutup(FTotalShapeList.front());
  SequenceChanged();
}

void TGsPartGroupInPathEditNode::ClearCutups() {
  // The member is emptied before the loop, so calls that come back to this node while a cut-up is
  // being erased cannot disturb the iteration.
  for (const auto& cutup : std::exchange(FCutupGroup, {})) {
    LetGo(cutup);
    cutup->Erase();
  }
  std::erase_if(FTotalShapeList, [](const auto& shape) { return !As<TWyxNestedPart>(shape); });
  // One call clears the memento after the loop, which is why LetGo is used above and not
  // DropCutup, which would remove them one by one.
  if (TNestResultNestMemento* memento = GetNestMemento()) memento->ClearCutups();
  SequenceChanged();
}

void TGsPartGroupInPathEditNode::SetFitPrecisionPaths(const TWyxShapes* paths, TCADDocument* document) {
  // The clones are gathered in a local list first, so `paths` may even be the node's own list.
  // Null paths leave the node with an empty one.
  TWyxShapes clones(document ? document : GetDocument());
  if (paths) {
    for (const auto& shape : *paths) clones.Add(CloneOf(*shape));
  }
  FFitPrecisionShapes = std::move(clones);
}

TWyxShapeList TGsPartGroupInPathEditNode::GetPathSequence() const {
  TWyxShapeList sequence;
  std::ranges::copy_if(FTotalShapeList, std::back_inserter(sequence), BelongsInPath);
  return sequence;
}

void TGsPartGroupInPathEditNode::BuildPath(TWyxShapes& path) const {
  if (FRetired) return;
  TCoedgePairDic pairs;
  TNestGroupPathGeneratorRec request;
  request.Shapes = GetPathSequence();
  request.Path = &path;
  request.CoedgePairDic = &pairs;
  const auto generator = AppSys().Supports<INestGroupPathGenerator>();
  if (generator && !request.Shapes.empty()) generator->GenerateCoedgePath(request);
  if (!path.IsEmpty()) return;
  // Without a generator, or when it yields nothing, the shapes are exported one after another in
  // sequence order, with no common edges worked out between them.
  for (const auto& shape : request.Shapes) {
    if (auto* part = As<TWyxNestedPart>(shape)) {
      part->ExportOwnShapesTo(path);
    } else {
      shape->ExportPathTo(path);
    }
  }
}

std::vector<TPoint2D> TGsPartGroupInPathEditNode::GetDrawIndexPoss() const {
  std::vector<TPoint2D> points;
  // Erased shapes get a point too, so that index i remains the place in the full sequence.
  for (const auto& shape : FTotalShapeList) points.push_back(shape->GetStartPoint());
  return points;
}

bool TGsPartGroupInPathEditNode::CanExport(int param) const {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): a group node needs its first part; this one needs any shape.
  return TGsNode::CanExport(param) && std::ranges::any_of(FTotalShapeList, &TWyxShape::IsLive);
}

void TGsPartGroupInPathEditNode::CheckErase() {
  // Overrides the check so that losing shapes does not erase the node; only Retire does that here.
  if (!FRetired) SequenceChanged();
}

void TGsPartGroupInPathEditNode::ShapeRemoved(TWyxShape& shape) {
  const auto is_it = [&shape](const auto& listed) { return listed.get() == &shape; };
  TGsPartGroupNode::ShapeRemoved(shape);
  std::erase_if(FTotalShapeList, is_it);
  // The change is reported from here only when a cut-up went; for a part this method just takes it
  // out of the sequence.
  if (std::erase_if(FCutupGroup, is_it) > 0) SequenceChanged();
}

std::string TGsPartGroupInPathEditNode::GetFilerName() const { return "PartGroupInPathEditNode"; }

void TGsPartGroupInPathEditNode::LoadFromXmlNode(TXmlNode node) {
  TGsPartGroupNode::LoadFromXmlNode(node);
  if (const TXmlNode shapes = node.FindNode(kFitShapesElement)) {
    FFitPrecisionShapes.SetDocument(GetDocument());
    FFitPrecisionShapes.LoadFromXmlNode(shapes);
  }
  if (const TXmlNode cutups = node.FindNode(kCutupsElement)) {
    FCutupGroup.clear();
    for (const int handle : ReadHandleList(cutups)) {
      TWyxShape* cutup = ShapeByHandle(handle);
      // A handle that finds no shape is skipped, and so is one that leads to a part, since parts
      // belong to the group.
      if (!cutup || As<TWyxNestedPart>(cutup)) continue;
      FCutupGroup.push_back(Share(*cutup));
      TakeOver(*cutup);
    }
  }
  const TXmlNode sequence = node.FindNode(kSequenceElement);
  // Needs the group that the base class loaded above. Without a saved sequence the parts stand in
  // group order; with one, the list starts empty and takes the live shapes by handle.
  FTotalShapeList = sequence ? TWyxShapeList() : GetGroup().ToShapeList();
  for (const int handle : ReadHandleList(sequence)) {
    TWyxShape* shape = ShapeByHandle(handle);
    if (shape && shape->IsLive()) FTotalShapeList.push_back(Share(*shape));
  }
  // The sheet is found through the first part, so an empty group leaves the link as it was.
  if (!GetGroup().empty()) FNestResult = GetGroup().front()->GetPlate();
  AnchorPath();
}

void TGsPartGroupInPathEditNode::SaveToXmlNode(TXmlNode node) const {
  TGsPartGroupNode::SaveToXmlNode(node);
  FFitPrecisionShapes.SaveToXmlNode(node.NodeNew(kFitShapesElement));
  WriteHandleList(node, kCutupsElement, "Cutup", FCutupGroup);
  WriteHandleList(node, kSequenceElement, "Shape", FTotalShapeList);
}

}  // namespace sheetnest
