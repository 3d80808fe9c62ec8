/*
 * Keeps an ordered list of shapes and tells its owner, if it has one, which shapes come, go or
 * change. Add can make the list a shape's home, through which the shape reports back, and give it
 * a node in the cut order; Hold does neither. FItems carries the list order, FMembers the members
 * with their last known index, and the tree under FTopNode the cut order, so they have to change
 * together. A shape enters through Enlist, BecomeHomeOf, GiveNode and NotifyAdded, in that order,
 * and Remove and Replace let it go through Release.
 */
#include "platform/kernel/shapes.h"

#include <algorithm>
#include <unordered_set>

#include "platform/kernel/document.h"
#include "platform/kernel/shapes_update.h"

namespace sheetnest {

TWyxShapes::TWyxShapes(TCADDocument* document, IShapesOwner* owner)
    : FDocument(document), FOwner(owner), FHasCutOrder(owner != nullptr) {}

TWyxShapes::TWyxShapes(TWyxShapes&& other) noexcept { TakeContentOf(other); }

TWyxShapes& TWyxShapes::operator=(TWyxShapes&& other) noexcept {
  if (&other == this) return *this;
  if (FOwner) {
    // The owner stays, and must hear of every shape that goes or comes.
    const auto update = ShapesUpdateScope(*this);
    // Only live shapes are taken over. These are plain pointers, so `other` must keep its shapes
    // until each has been added here.
    const auto order = other.LiveInCutOrder();
    Clear();
    for (TWyxShape* shape : order) Add(Share(shape));
    other.Clear();
  } else {
    Abandon();
    TakeContentOf(other);
  }
  return *this;
}

TWyxShapes::~TWyxShapes() { Abandon(); }

// The owner is not taken over. Shapes that were merely held keep the home they have; those at home
// in `other` must point here, as it may soon be gone.
void TWyxShapes::TakeContentOf(TWyxShapes& other) noexcept {
  FItems = std::exchange(other.FItems, {});
  FMembers = std::exchange(other.FMembers, {});
  FTopNode = std::move(other.FTopNode);
  FDocument = other.FDocument;
  FHasCutOrder = other.FHasCutOrder;
  if (FTopNode) FTopNode->FShapes = this;
  for (const auto& shape : FItems) {
    if (shape->FHomeList == &other) shape->FHomeList = this;
  }
}

// Shapes and the top node are shared and can outlive the list, so their pointers back to it are
// cleared. The owner is told nothing.
void TWyxShapes::Abandon() noexcept {
  for (const auto& shape : FItems) {
    if (shape->FHomeList == this) shape->FHomeList = nullptr;
  }
  if (FTopNode) FTopNode->FShapes = nullptr;
  FTopNode.reset();
}

int TWyxShapes::GetCountActive() const { return static_cast<int>(std::ranges::count_if(FItems, &TWyxShape::IsLive)); }

TWyxShape& TWyxShapes::operator[](int index) const {
  if (index < 0 || index >= GetCount()) throw EListError("Shape index out of range: " + std::to_string(index));
  return *FItems[index];
}

int TWyxShapes::IndexOf(const TWyxShape& shape) const {
  const auto member = FMembers.find(&shape);
  if (member == FMembers.end()) return -1;
  // Insertions and removals shift a shape by as many places as they number, so the search widens from where it was.
  // It also runs from the front, for a list that is being emptied from there.
  const int last = std::min(member->second, GetCount() - 1);
  const auto is_at = [&](int index) { return index >= 0 && index < GetCount() && FItems[index].get() == &shape; };
  // The loop needs no bound only because every key of FMembers is also in FItems. A shape
  // remembered at 7 that now stands at 5 is found after trying 7, 0, 6, 8 and 1. The index found
  // is stored for the next search.
  for (int shift = 0;; ++shift) {
    if (is_at(last - shift)) return member->second = last - shift;
    if (is_at(last + shift)) return member->second = last + shift;
    if (is_at(shift)) return member->second = shift;
  }
}

TWyxShape* TWyxShapes::ShapeByHandle(int handle) const {
  if (handle <= 0) return nullptr;
  const TCADDocument* document = GetDocument();
  TWyxShape* shape = document ? As<TWyxShape>(document->ObjectByHandle(handle)) : nullptr;
  // The document may answer with a shape of another list, which does not count here.
  if (!FMembers.contains(shape)) shape = nullptr;
  if (!shape && !(document && FOwner)) {
    // Such a list may hold shapes that no document knows of.
    const auto found = std::ranges::find(FItems, handle, &TWyxShape::GetHandle);
    if (found != FItems.end()) shape = found->get();
  }
  if (shape && FLookedUp) FLookedUp->push_back(shape);
  return shape;
}

TRect2D TWyxShapes::GetBoundBox() const {
  TRect2D box;
  for (const auto& shape : FItems) {
    if (shape->IsLive()) box.Extend(shape->GetBoundBox());
  }
  return box;
}

// A shape that is in the list already changes nothing. The owner is told last, when home, document
// and node are settled.
void TWyxShapes::Add(std::shared_ptr<TWyxShape> shape) {
  if (!Enlist(shape, GetCount())) return;
  if (BecomeHomeOf(*shape)) GiveNode(*shape, nullptr);
  NotifyAdded(*shape);
}

void TWyxShapes::Hold(std::shared_ptr<TWyxShape> shape) {
  if (Enlist(shape, GetCount())) NotifyAdded(*shape);
}

// The shape follows `after` in the list and, if it gets a new node here, in the cut order too.
void TWyxShapes::InsertAfter(std::shared_ptr<TWyxShape> shape, const TWyxShape& after) {
  if (!Contains(after)) throw EListError("[Error] TWyxShapes.InsertAfter: the other shape is not in the list");
  if (!Enlist(shape, IndexOf(after) + 1)) return;
  if (BecomeHomeOf(*shape)) GiveNode(*shape, &after);
  NotifyAdded(*shape);
}

void TWyxShapes::Remove(TWyxShape& shape) {
  const int index = IndexOf(shape);
  if (index < 0) return;
  // The list may hold the last reference, and Release still needs the shape after the entry is
  // gone.
  const auto keep_alive = std::move(FItems[index]);
  FItems.erase(FItems.begin() + index);
  Release(shape);
}

void TWyxShapes::Clear() {
  if (IsEmpty() && !FTopNode) return;
  const auto update = ShapesUpdateScope(*this);
  while (!IsEmpty()) Remove(*FItems.back());
  // Clears what nodes remain once the shapes are gone, which is why an empty list with a top node
  // does not return early.
  if (FTopNode) FTopNode->DetachAll();
}

void TWyxShapes::Transform(const TMatrix2D& matrix) {
  const auto update = ShapesUpdateScope(*this);
  // Runs over a copy, because Replace exchanges entries of FItems. The copy also keeps a replaced
  // shape alive until its turn is over.
  for (const auto& shape : TWyxShapeList(FItems)) {
    const auto mapped = shape->TransformBy(matrix);
    if (mapped != shape) Replace(IndexOf(*shape), mapped);
  }
}

void TWyxShapes::CopyShapesAndNodesTo(TWyxShapes& dest) const {
  // All is cloned before `dest` is touched, because it may be this list or own what this list belongs to.
  TWyxShapeList clones(FItems.size());
  std::vector<const TWyxShape*> order;
  // Each clone goes to the index of its source, while `order` notes the cut order. With A, an
  // erased B and C, cut as C then A, the clones are A, nothing, C and the order is C, A. The gap
  // is removed next.
  for (const TWyxShape* shape : LiveInCutOrder()) order.push_back((clones[IndexOf(*shape)] = CloneOf(*shape)).get());
  std::erase(clones, nullptr);

  const auto update = ShapesUpdateScope(dest);
  dest.FHasCutOrder = dest.FHasCutOrder || FHasCutOrder;
  dest.Clear();
  for (const auto& clone : clones) dest.Add(clone);
  std::vector<TGsNode*> nodes;
  // Read only now, because Add has just given the clones their nodes, in list order. MoveLast then
  // brings the nodes into cut order.
  for (const TWyxShape* clone : order) nodes.push_back(clone->GetNode());
  if (!nodes.empty()) dest.GetTopNode().MoveLast(nodes);
}

void TWyxShapes::SetDocument(TCADDocument* document) {
  FDocument = document;
  for (const auto& shape : FItems) {
    if (shape->FHomeList == this) shape->SetDocument(document);
  }
  if (FTopNode) FTopNode->SetDocument(document);
}

// Made at first need, even from a const list, and linked back to this list before anyone can use
// it.
TGsTopNode& TWyxShapes::GetTopNode() const {
  if (!FTopNode) {
    FTopNode = New<TGsTopNode>();
    FTopNode->FShapes = const_cast<TWyxShapes*>(this);
    FTopNode->SetDocument(GetDocument());
  }
  return *FTopNode;
}

std::vector<TWyxShape*> TWyxShapes::LiveInCutOrder() const {
  if (!FHasCutOrder) return Live();
  std::vector<TWyxShape*> live;
  for (const auto& shape : SequenceSave()) {
    if (shape->IsLive()) live.push_back(shape.get());
  }
  return live;
}

TWyxShapeList TWyxShapes::SequenceSave() const {
  if (!FTopNode) return FItems;
  TWyxShapeList sequence;
  sequence.reserve(FItems.size());
  for (const auto& node : FTopNode->FOrder) {
    TWyxShape* shape = node->GetRefShape();
    // A node counts only if it is the one this tree names for its shape, so a shape that several
    // nodes refer to comes once. Shapes for which this fails follow below in list order.
    if (shape && Contains(*shape) && NodeOf(*shape) == node.get()) sequence.push_back(Share(shape));
  }
  for (const auto& shape : FItems) {
    const TGsNode* node = NodeOf(*shape);
    if (!node || node->GetRefShape() != shape.get()) sequence.push_back(shape);
  }
  return sequence;
}

// Shapes that are not members and repeated ones are skipped, and members that `order` leaves out
// follow in their former order, so none is lost. With A, B, C in the list, the order C, C, A gives
// C, A, B.
void TWyxShapes::SequenceLoad(const TWyxShapeList& order) {
  TWyxShapeList items;
  std::vector<TGsNode*> nodes;
  std::unordered_set<const TWyxObject*> taken;
  const auto take = [&](const std::shared_ptr<TWyxShape>& shape) {
    if (!FMembers.contains(shape.get()) || !taken.insert(shape.get()).second) return;
    FMembers[shape.get()] = static_cast<int>(items.size());
    items.push_back(shape);
    // Several shapes can share a node, which must be moved only once; `taken` therefore holds
    // nodes as well as shapes.
    if (TGsNode* node = NodeOf(*shape); node && taken.insert(node).second) nodes.push_back(node);
  };
  std::ranges::for_each(order, take);
  std::ranges::for_each(FHasCutOrder ? SequenceSave() : FItems, take);

  // Compared first, so that loading the order that is there already sends no notice.
  const bool items_moved = items != FItems;
  if (items_moved) FItems = std::move(items);
  const bool nodes_moved = FTopNode && FTopNode->MoveToEnd(nodes);
  if (items_moved || nodes_moved) NotifyReordered();
}

void TWyxShapes::ExportPathTo(TWyxShapes& paths, bool selected_only) const {
  if (FHasCutOrder && FTopNode) {
    for (const auto& node : std::vector(FTopNode->SubNodes())) {
      if (node->CanExport(0) && (!selected_only || node->GetSelected())) node->ExportPathTo(paths, false);
    }
  }
  for (const auto& shape : TWyxShapeList(FItems)) {
    // Its node has dealt with this shape above, either by exporting it or by leaving it out.
    if (FHasCutOrder && NodeOf(*shape)) continue;
    if (shape->CanExport(0) && (!selected_only || shape->GetSelected())) shape->ExportPathTo(paths);
  }
}

void TWyxShapes::NotifyErased(TWyxShape& shape) {
  if (FOwner) FOwner->ShapeRemoved(shape);
}

void TWyxShapes::CheckCanRestore(const TWyxShape& shape) const {
  if (FOwner) FOwner->CheckCanAdd(shape);
}

void TWyxShapes::NotifyRestored(TWyxShape& shape) { NotifyAdded(shape); }

void TWyxShapes::NotifyChanged(TWyxShape& shape, TShapeChange change) {
  if (FOwner) FOwner->ShapeChanged(shape, change);
}

void TWyxShapes::NotifyReordered() {
  if (FOwner) FOwner->OrderChanged();
}

void TWyxShapes::NotifyAdded(TWyxShape& shape) {
  if (FOwner && shape.IsLive()) FOwner->ShapeAdded(shape);
}

// Every check comes before the first change, so an exception leaves the list as it was. False
// means that the shape was in it already.
bool TWyxShapes::Enlist(const std::shared_ptr<TWyxShape>& shape, int index) {
  if (!shape) throw EListError("[Error] TWyxShapes.Add: there is no shape");
  if (Contains(*shape)) return false;
  if (const TWyxBlock* block = FOwner ? FOwner->EnclosingBlock() : nullptr) block->CheckCanContain(*shape);
  if (FOwner && shape->IsLive()) FOwner->CheckCanAdd(*shape);
  FMembers.emplace(shape.get(), index);
  FItems.insert(FItems.begin() + index, shape);
  return true;
}

bool TWyxShapes::BecomeHomeOf(TWyxShape& shape) {
  // A list with an owner takes a shape over from its former home, while a free list becomes home
  // only to a shape that has none.
  if (!FOwner && shape.FHomeList) return false;
  shape.FHomeList = this;
  if (TCADDocument* document = GetDocument()) shape.SetDocument(document);
  return true;
}

void TWyxShapes::GiveNode(TWyxShape& shape, const TWyxShape* after) {
  if (const TGsNode* linked = shape.GetNode()) {
    // A free list is often a passing one, which must not take a shape out of its group.
    if (NodeOf(shape) || (!FOwner && !linked->GetRefShape())) return;
  }
  const auto node = New<TGsShapeNode>(Share(shape));
  TGsTopNode& top = GetTopNode();
  top.Append(node);
  // The node was appended at the end and now moves in front of whatever follows the node of
  // `after`. When `after` has no node here, it stays last.
  if (const TGsNode* prior = after ? NodeOf(*after) : nullptr) top.MoveBefore(*node, std::next(top.PlaceOf(*prior)));
}

void TWyxShapes::Release(TWyxShape& shape) {
  FMembers.erase(&shape);
  if (shape.FHomeList == this) shape.FHomeList = nullptr;
  if (TGsNode* node = NodeOf(shape)) {
    node->ShapeRemoved(shape);
    shape.SetNode(nullptr);
  }
  if (FTopNode) FTopNode->DetachNodesOf(shape);
  // An erased shape was reported as removed when it was erased, so it is not reported again.
  if (FOwner && shape.IsLive()) FOwner->ShapeRemoved(shape);
}

void TWyxShapes::Replace(int index, const std::shared_ptr<TWyxShape>& replacement) {
  // Asked before anything is exchanged, so a refusal leaves the old shape in place.
  if (FOwner && FItems.at(index)->IsLive() && replacement != FItems[index]) FOwner->CheckCanAdd(*replacement);
  const auto replaced = std::exchange(FItems.at(index), replacement);
  FMembers.emplace(replacement.get(), index);
  // Carries the erased state over before this list becomes the home, so the list does not report
  // it.
  if (replaced->IsErased()) replacement->Erase();
  // Must precede the release of the old shape, whose node marks the place in the cut order and is
  // unlinked there.
  if (replaced->FHomeList == this && BecomeHomeOf(*replacement)) GiveNode(*replacement, replaced.get());
  Release(*replaced);
  NotifyAdded(*replacement);
}

TGsNode* TWyxShapes::NodeOf(const TWyxShape& shape) const { return FTopNode ? FTopNode->NodeOf(shape) : nullptr; }

}  // namespace sheetnest
