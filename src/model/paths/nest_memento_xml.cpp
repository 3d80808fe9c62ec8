/*
 * Saves the memento of a sheet in path-edit mode and builds it again from the file. The sheet's
 * own element holds the kept parts, so here go the copies, the cut-up lines with their clones, the
 * group nodes, the relations, and the links and order that tie both modes together. Pairs of parts
 * are found again by handle, pairs of cut-ups by their position in two lists. Loading is a chain
 * in which the steps rely on the marks, shapes and nodes that earlier ones left, so
 * LoadFromXmlNode must keep its order.
 */
#include <algorithm>
#include <optional>

#include "containers/collection.h"
#include "model/groups/group_xml.h"
#include "model/paths/nest_memento.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/document.h"

namespace sheetnest {
namespace {

constexpr TShapeListNames kCloneNames{.Packed = "CutupShapes", .Plain = "CutupEntities"};
constexpr char kOriginalsElement[] = "OriCutupShapes";
constexpr char kNodesElement[] = "TopNode";
constexpr char kSpecialCutupsElement[] = "SpecialCutupList";
// The sheet's own element has the kept parts in no useful order, and the kept lines not at all. These two say which
// part each copy stands for, and how nest mode had everything ordered.
constexpr char kPairsElement[] = "PartPairs";
constexpr char kNestOrderElement[] = "NestOrder";
// How many of the nodes listed there are cut before the node that cuts the whole sheet. A file without it has that node
// first.
constexpr char kEditNodeAt[] = "PathEditAt";

void WriteShapes(TXmlNode node, const TWyxShapeList& shapes, TCADDocument* document, TShapeListNames names = {}) {
  if (shapes.empty()) return;
  TWyxShapes list(document);
  for (const auto& shape : shapes) list.Hold(shape);
  WriteShapeList(node, list, names);
}

/// The clones with the handles that they were saved with, which they would lose to their namesakes in a document.
TWyxShapes ReadClones(TXmlNode node, const TCADDocument* document) {
  TWyxShapes clones;
  IShapePackFiler* filer = document ? document->GetShapePackFiler() : nullptr;
  // The packed form needs both the element and a document with a filer for it. Otherwise the plain
  // list is read.
  if (const TXmlNode packed = node.FindNode(kCloneNames.Packed); filer && packed) {
    filer->ReadShapes(packed, clones);
  } else {
    ReadShapeList(node, clones, kCloneNames);
  }
  return clones;
}

/// The shape by which a node is found again: for a group, its first member that the file keeps.
TWyxShape* KeyShapeOf(const TGsNode& node) {
  const auto* group = As<TGsPartGroupNode>(node);
  if (!group) return node.GetRefShape();
  // This node has no shape to be found by. SaveNestOrder writes its place as a count instead.
  if (As<TGsPartGroupInPathEditNode>(node)) return nullptr;
  // A member that has moved to another node would lead the reader to that node, so it is passed
  // over.
  const auto kept = std::ranges::find_if(group->GetGroup(), [&node](const auto& member) {
    return member->GetNode() == &node && member->CanSaveToFile(0);
  });
  return kept == group->GetGroup().end() ? nullptr : kept->get();
}

}  // namespace

void TNestResultNestMemento::SaveCopies(TXmlNode node) const {
  const auto mark = [this](TPartEditMode mode) {
    for (const auto& copy : FNewNestedParts) copy->SetPartEditMode(mode);
  };
  // A copy refuses to be saved, so that the sheet's own element leaves it out.
  mark(pemNone);
  // The mark comes back however the function ends, so a failed save does not leave the copies
  // looking like ordinary parts.
  const TScopeExit unmark([&mark] { mark(pemPathEdit); });
  // One that was taken off the sheet must not come back.
  TWyxShapeList copies;
  std::ranges::copy_if(FNewNestedParts, std::back_inserter(copies),
                       [this](const auto& copy) { return FParent->GetShapes().Contains(*copy); });
  WriteShapes(node, copies, FParent->GetDocument());
}

void TNestResultNestMemento::SaveCutups(TXmlNode node) const {
  // The reader pairs the two lists by position, so the lines whose clones are gone come last.
  TWyxShapeList clones;
  // Take the pairs L1-C1, L2-C2 and L3-C3, where C2 was erased but not taken out. The clones are
  // written as C1, C3 and the originals as L1, L3, L2. The reader then joins the first two of each
  // list, and L2 is left without a clone.
  TWyxShapeList originals;
  TWyxShapeList unpaired;
  for (const TCutupPair& pair : FCutups) {
    const auto& original = pair.Original;
    const auto& clone = pair.Clone;
    // The line of a special cut-up comes and goes with it, and must not come back without it. Nor does one whose clone
    // was taken out.
    if ((IsMadeBySpecialCutup(*original) && !FParent->IsSavedCutupLine(*original)) || !StandsIn(pair)) continue;
    if (clone && clone->IsLive() && FParent->GetShapes().Contains(*clone)) {
      clones.push_back(clone);
      originals.push_back(original);
    } else if (pair.IsKept && original->IsErased()) {
      // A line that was left live is not written. LoadCutups finds it again among the live lines
      // of the sheet.
      unpaired.push_back(original);
    }
  }
  originals.insert(originals.end(), unpaired.begin(), unpaired.end());
  WriteShapes(node, clones, FParent->GetDocument(), kCloneNames);
  if (originals.empty()) return;
  const TXmlNode list = node.NodeNew(kOriginalsElement);
  for (const auto& original : originals) original->SaveToXmlNode(list.NodeNew(original->GetFilerName()));
}

void TNestResultNestMemento::SaveNodes(TXmlNode node) const {
  // The collection holds each node once, however many copies share it. Nodes that are no groups
  // come in as null, which is removed before writing.
  TCollection<const TGsNode*> nodes;
  for (const auto& copy : FNewNestedParts) nodes.Add(As<TGsPartGroupNode>(copy->GetNode()));
  for (const auto& clone : GetNewCutupLists()) nodes.Add(As<TGsPartGroupNode>(clone->GetNode()));
  nodes.Add(TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(FParent->GetTopNode()));
  nodes.Remove(nullptr);
  const TXmlNode list = node.NodeNew(kNodesElement);
  for (const TGsNode* saved : nodes) saved->SaveToXmlNode(list.NodeNew(saved->GetFilerName()));
}

void TNestResultNestMemento::SaveNestOrder(TXmlNode node) const {
  const TXmlNode pairs = node.NodeNew(kPairsElement);
  for (const auto& original : FOriNestedParts) {
    const TWyxNestedPart* copy = CheckNewPartByOriPart(original.get());
    // Members of a group that is cut as a whole are their own copies. AddCopy pairs them again on
    // loading, so they need no entry.
    if (!copy || copy == original.get()) continue;
    const TXmlNode pair = pairs.NodeNew("Pair");
    pair.WriteInteger("Original", original->GetHandle());
    pair.WriteInteger("Copy", copy->GetHandle());
  }
  const TGsNode* edit_node = TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(FParent->GetTopNode());
  TWyxShapeList order;
  std::optional<std::size_t> edit_at;
  for (const auto& step : FParent->GetTopNode().SubNodes()) {
    // The place is the number of shapes listed so far. For the order A, edit node, B, the list is
    // A, B and the place is 1.
    if (step.get() == edit_node) edit_at = order.size();
    TWyxShape* shape = KeyShapeOf(*step);
    // Only a shape that still points to this node can lead the reader back to it.
    if (shape && shape->GetNode() == step.get()) order.push_back(Share(*shape));
  }
  WriteHandleList(node, kNestOrderElement, "Shape", order);
  if (edit_at) node.FindNode(kNestOrderElement).WriteInteger(kEditNodeAt, static_cast<int>(*edit_at));
}

void TNestResultNestMemento::SaveToXmlNode(TXmlNode node) const {
  SaveCopies(node);
  SaveCutups(node);
  SaveNodes(node);
  WriteCoedgeRelations(node, FParent->GetCoedgeRelation(), &TWyxShape::CanExport);
  FParent->SaveSpecialCutupList(node.NodeNew(kSpecialCutupsElement));
  SaveNestOrder(node);
}

void TNestResultNestMemento::LoadCopies(TXmlNode node) {
  TWyxShapes read(FParent->GetDocument());
  ReadShapeList(node, read);
  for (TWyxNestedPart* found : read.Live<TWyxNestedPart>()) {
    const auto copy = Share(*found);
    AddCopy(copy);
    FParent->GetShapes().Add(copy);
  }
}

void TNestResultNestMemento::LoadPartPairs(TXmlNode node) {
  const TXmlNode pairs = node.FindNode(kPairsElement);
  // Without saved pairs, the parts can be matched only by position, and only while both lists are
  // equally long. A group cut as a whole can make them differ, and then nothing is paired here.
  if (!pairs && FOriNestedParts.size() == FNewNestedParts.size()) {
    for (std::size_t i = 0; i < FOriNestedParts.size(); ++i) PairParts(*FOriNestedParts[i], *FNewNestedParts[i]);
  }
  for (const TXmlNode pair : pairs.Elements()) {
    // The handle alone is not enough: the part must also carry the expected mark. This is why the
    // kept parts and the copies must be on the sheet and marked before the pairs are read.
    const auto part = [&](const char* name, TPartEditMode mode) {
      auto* found = As<TWyxNestedPart>(FParent->GetShapes().ShapeByHandle(pair.ReadInteger(name)));
      return found && found->GetPartEditMode() == mode ? found : nullptr;
    };
    TWyxNestedPart* original = part("Original", pemNest);
    TWyxNestedPart* copy = part("Copy", pemPathEdit);
    if (original && copy) PairParts(*original, *copy);
  }
}

std::shared_ptr<TWyxShape> TNestResultNestMemento::OnSheet(std::shared_ptr<TWyxShape> line) const {
  if (!line || As<TWyxNestedPart>(line)) return nullptr;
  TWyxShapes& shapes = FParent->GetShapes();
  // A nested part with the same handle is not taken for the line. The line that was read is added
  // in that case.
  if (TWyxShape* held = shapes.ShapeByHandle(line->GetHandle()); held && !As<TWyxNestedPart>(held)) return Share(*held);
  shapes.Add(line);
  return line;
}

void TNestResultNestMemento::LoadCutups(TXmlNode node) {
  // Taken before any line is read, so that the last loop can tell the lines that the sheet had
  // from those added here.
  const std::vector<TWyxShape*> earlier = FParent->GetShapes().Live();
  for (const TXmlNode element : node.FindNode(kOriginalsElement).Elements()) {
    if (const auto original = OnSheet(TWyxShape::FromXmlNode(element))) {
      FParent->OfferCutupLine(*original);
      original->Erase();
      // The clone is filled in below, when the list of clones is read.
      AddCutup(original, nullptr);
    }
  }
  // Clone i belongs to pair i, which holds because the memento had no cut-ups before this
  // function. With three originals and two clones, the third pair stays without a clone. With two
  // originals and three clones, the third clone gets an erased twin as its original.
  const std::size_t original_count = FCutups.size();
  TCollection<const TWyxShape*> clones;
  // The copied list shares ownership of the shapes for the whole loop, whatever becomes of the
  // collection that ReadClones returned.
  for (const auto& read : TWyxShapeList(ReadClones(node, FParent->GetDocument()).Items())) {
    const auto clone = OnSheet(read);
    const std::size_t index = clones.Count();
    if (!clone || !clones.Add(clone.get())) continue;
    if (index < original_count) {
      FCutups[index].Clone = clone;
    } else {
      AddTwinOf(clone);
    }
  }
  for (TWyxShape* line : earlier) {
    if (line->IsLive() && line->GetIsCutupLine() && !clones.Contains(line)) {
      // Such a line is neither an original nor a clone. With IsKept false, the return passes over
      // it and leaves it as it then is.
      FCutups.push_back({.Original = Share(*line), .Clone = nullptr, .IsKept = false});
    }
  }
}

std::vector<TGsNode*> TNestResultNestMemento::NestOrderNodes(TXmlNode list, std::size_t count) const {
  const TGsTopNode& order = FParent->GetTopNode();
  TCollection<TGsNode*> nodes;
  const std::vector<int> handles = ReadHandleList(list);
  // The count limits the handles read, not the nodes found. A shape that is gone therefore
  // shortens the result and does not let a later node slip in.
  for (std::size_t i = 0; i < std::min(count, handles.size()); ++i) {
    const TWyxShape* shape = FParent->GetShapes().ShapeByHandle(handles[i]);
    if (shape && shape->GetNode() && shape->GetNode()->GetParent() == &order) nodes.Add(shape->GetNode());
  }
  return nodes.ToArray();
}

void TNestResultNestMemento::LoadNestOrder(TXmlNode node) const {
  // The listed nodes go to the end in the saved order, so a node that the file does not list ends
  // up before them.
  FParent->GetTopNode().MoveLast(NestOrderNodes(node.FindNode(kNestOrderElement)));
}

void TNestResultNestMemento::PlaceEditNode(TXmlNode node) const {
  const TXmlNode list = node.FindNode(kNestOrderElement);
  TGsNode* edit_node = TGsPartGroupInPathEditNode::GetPartGroupInPathEditNode(FParent->GetTopNode());
  if (!edit_node || !list.HasAttribute(kEditNodeAt)) return;
  const int at = list.ReadInteger(kEditNodeAt);
  // Zero means that the node was first, where LoadNodes has put it already.
  if (at <= 0) return;
  const std::vector<TGsNode*> before = NestOrderNodes(list, static_cast<std::size_t>(at));
  // With A, B, C listed and a place of 2, the node goes after B, or after A if B is no longer
  // there. If neither is left, it stays first.
  if (!before.empty()) FParent->GetTopNode().MoveAfter(*edit_node, before.back());
}

void TNestResultNestMemento::LoadNodes(TXmlNode node) {
  for (const TXmlNode element : node.FindNode(kNodesElement).Elements()) {
    // The class comes from the attribute, or from the element's name when that is empty. An
    // unknown class still gives a plain node, so that its element is read.
    const std::string name = element.ReadString("Class");
    auto read = TGsTopNode::ClassDict().Create(name.empty() ? element.Name() : name);
    if (!read) read = New<TGsNode>();
    // The node joins the order before its content is read, so that it has its parent by then.
    FParent->GetTopNode().Add(read);
    read->LoadFromXmlNode(element);
    if (auto* path_edit = As<TGsPartGroupInPathEditNode>(read)) {
      path_edit->SetNestResult(FParent);
      FParent->GetTopNode().MoveFirst(*read);
    }
  }
}

void TNestResultNestMemento::PlaceNodesOfCopies() const {
  // Unequal counts mean that the copies do not match the kept parts one to one, so the order is
  // left as it is.
  if (FOriNestedParts.size() != FNewNestedParts.size()) return;
  TGsTopNode& order = FParent->GetTopNode();
  TCollection<const TGsNode*> moved;
  for (const auto& copy : FNewNestedParts) {
    const TWyxNestedPart* original = CheckOriPartByNewPart(copy.get());
    TGsNode* node = copy->GetNode();
    // The node that cuts the whole sheet stays first, where the switch put it.
    if (As<TGsPartGroupInPathEditNode>(node)) continue;
    const TGsNode* after = original ? original->GetNode() : nullptr;
    // Copies in one group share a node, which is moved once, after the original of the first copy
    // that leads to it.
    if (node && after && node != after && moved.Add(node)) order.MoveAfter(*node, after);
  }
}

// The kept parts are collected first, as the pairs need them. The nest order comes before the
// saved nodes, which are then placed relative to it. The relations wait until the shapes that they
// name are on the sheet.
void TNestResultNestMemento::LoadFromXmlNode(TXmlNode node) {
  for (TWyxNestedPart* part : FParent->GetNestedParts()) {
    if (part->GetPartEditMode() == pemNest) KeepPart(*part);
  }
  LoadCopies(node);
  LoadPartPairs(node);
  LoadCutups(node);
  LoadNestOrder(node);
  LoadNodes(node);
  PlaceEditNode(node);
  PlaceNodesOfCopies();
  ReadCoedgeRelations(node, FParent->GetShapes(), FParent->GetCoedgeRelation());
  FParent->LoadSpecialCutupList(node.FindNode(kSpecialCutupsElement));
}

void TWyxNestResult::SaveNestMementoToXml(TXmlNode node) const {
  // A sheet in nest mode has no memento and writes nothing.
  if (FNestMemento) FNestMemento->SaveToXmlNode(node);
}

void TWyxNestResult::LoadNestMemenFromXml(TXmlNode node) {
  if (!node || FNestMemento) return;
  const TGUID version = GetVerID();
  // Sets the value that is there already. The point is the end of the scope, which puts it back
  // should loading change it.
  const TScopedValue style(FNestDealWithTextStyle, FNestDealWithTextStyle);
  {
    const auto update = UpdateScope(this);
    MarkMode(emPathEdit);
    // The relations that the sheet has at this moment are noted as those of nest mode. The ones
    // for path-edit mode are read later, in LoadFromXmlNode.
    FNestMemento = std::make_unique<TNestResultNestMemento>(*this);
    FNestMemento->LoadFromXmlNode(node);
  }
  // Loading is no edit, so the sheet gets its earlier version back. This comes after the update
  // scope has closed, so that a change made on closing is undone too.
  SetVerID(version);
}

}  // namespace sheetnest
