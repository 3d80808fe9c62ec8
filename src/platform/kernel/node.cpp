/*
 * Implements the steps of a cutting order and the order itself. A plain node passes questions on
 * to its shape, and a shape node also follows the shape's erasure and gives way when the shape is
 * linked to another node. The top node keeps its nodes in a linked list, where each knows its own
 * place, so moves are cheap. Positions are numbered only when someone asks for them after a
 * change. Public changes tell the shape list, while Append, Detach and the MoveBefore family leave
 * that to their callers.
 */
#include "platform/kernel/node.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/insert.h"
#include "platform/kernel/shapes.h"

namespace sheetnest {

TVHPolygon TGsNode::GetShape() const { return GetRefShape() ? GetRefShape()->GetShape() : TVHPolygon{}; }

TGeLoop TGsNode::GetOutline() const { return GetRefShape() ? GetRefShape()->GetOutline() : TGeLoop{}; }

// The sign of the area depends on the direction of the outline, so it is removed here.
double TGsNode::GetOutlineArea() const { return std::abs(GetOutline().Area()); }

TRect2D TGsNode::GetBoundbox() const { return GetRefShape() ? GetRefShape()->GetBoundBox() : TRect2D{}; }

TPoint2D TGsNode::GetPathStart() const { return GetRefShape() ? GetRefShape()->GetPathStart() : Org2D; }

TPoint2D TGsNode::GetPathEnd() const { return GetRefShape() ? GetRefShape()->GetPathEnd() : Org2D; }

bool TGsNode::GetIsClosed() const { return GetRefShape() && GetRefShape()->GetIsClosed(); }

TNearestCurve TGsNode::GetNearestCurve(TPoint2D point) {
  return GetRefShape() ? GetRefShape()->GetNearestCurve(point) : TNearestCurve{};
}

std::vector<TPoint2D> TGsNode::GetDrawIndexPoss() const {
  if (!GetRefShape()) return {};
  return {GetRefShape()->GetStartPoint()};
}

void TGsNode::ReverseDir() {
  if (TWyxShape* shape = GetRefShape()) shape->ReverseDir();
}

void TGsNode::CopyShapesTo(TWyxShapes& shapes) const {
  if (const TWyxShape* shape = GetRefShape()) shapes.Add(CloneOf(*shape));
}

void TGsNode::ExportPathTo(TWyxShapes& paths, bool is_ori_shape) {
  TWyxShape* shape = GetRefShape();
  if (!shape) return;
  if (!is_ori_shape) {
    shape->ExportPathTo(paths);
  } else if (const auto* insert = As<TWyxInsert>(shape)) {
    // The insert's live shapes are shared one by one in cutting order, so changes to them are seen
    // through both lists.
    for (TWyxShape* copy : insert->GetShapes().LiveInCutOrder()) paths.Hold(Share(copy));
  } else {
    paths.Hold(Share(shape));
  }
}

bool TGsNode::CanExport(int /*param*/) const { return IsLive(); }

bool TGsNode::CanSaveToFile() const { return IsLive(); }

std::string TGsNode::GetFilerName() const { return "Node"; }

void TGsShapeNode::AfterConstruction() {
  // Linking replaces whatever node the shape had, which is thereby superseded. The node then takes
  // over the shape's present erased state.
  FShape->SetNode(this);
  CheckErase();
}

void TGsShapeNode::CheckErase() {
  if (FShape->IsErased()) {
    Erase();
  } else {
    Restore();
  }
}

// A shape that is linked to no node does not supersede this one, so the node becomes active again
// once the other is gone.
bool TGsShapeNode::IsSuperseded() const { return FShape->GetNode() && FShape->GetNode() != this; }

void TGsShapeNode::ExportPathTo(TWyxShapes& paths, bool is_ori_shape) {
  if (!IsSuperseded()) TGsNode::ExportPathTo(paths, is_ori_shape);
}

bool TGsShapeNode::CanExport(int param) const { return IsLive() && !IsSuperseded() && FShape->CanExport(param); }

bool TGsShapeNode::CanSaveToFile() const { return !IsSuperseded() && FShape->CanSaveToFile(0); }

TGsNode& TGsTopNode::GetSubNode(int index) const {
  if (index < 0 || index >= GetSubCount()) throw EListError("Node index out of range: " + std::to_string(index));
  return *SubNodes()[index];
}

const std::vector<std::shared_ptr<TGsNode>>& TGsTopNode::SubNodes() const {
  // The flag is set and tested in one step. Rebuilding also renews each node's FPosition, so both
  // are valid together until the order changes.
  if (!std::exchange(FNumbered, true)) {
    FNodes.assign(FOrder.begin(), FOrder.end());
    int position = 0;
    for (const auto& node : FNodes) node->FPosition = position++;
  }
  return FNodes;
}

int TGsTopNode::GetNodeID(const TGsNode* node) const {
  if (!node || node->GetParent() != this) return -1;
  // SubNodes must run before FPosition is read, because it renumbers the nodes after a move or
  // removal.
  return SubNodes().empty() ? -1 : node->FPosition;
}

TGsNode* TGsTopNode::PriorNode(const TGsNode& node) const {
  if (node.GetParent() != this || node.FPlace == FOrder.begin()) return nullptr;
  return std::prev(node.FPlace)->get();
}

void TGsTopNode::Add(std::shared_ptr<TGsNode> node) {
  if (!node) throw EListError("[Error] TGsTopNode.Add: there is no node");
  if (node->GetParent() == this) return;
  // A node stores a single parent and place, so it has to leave its old order first. The `node`
  // pointer keeps it alive in between.
  if (TGsTopNode* other = node->GetParent()) other->Remove(*node);
  Append(std::move(node));
  NotifyReordered();
}

void TGsTopNode::Remove(TGsNode& node) {
  if (node.GetParent() != this) return;
  Detach(node);
  NotifyReordered();
}

void TGsTopNode::MoveFirst(TGsNode& node) { MoveAfter(node, nullptr); }

void TGsTopNode::MoveLast(TGsNode& node) {
  if (MoveBefore(node, FOrder.end())) NotifyReordered();
}

void TGsTopNode::MoveAfter(TGsNode& node, const TGsNode* after) {
  // Moving a node after itself changes nothing, since MoveBefore recognises the place behind it as
  // its own.
  if (MoveBefore(node, after ? std::next(PlaceOf(*after)) : FOrder.begin())) NotifyReordered();
}

void TGsTopNode::MoveLast(const std::vector<TGsNode*>& nodes) {
  if (MoveToEnd(nodes)) NotifyReordered();
}

void TGsTopNode::ExportPathTo(TWyxShapes& paths, bool is_ori_shape) const {
  // A copy, because a node that works out its path may add shapes to the list.
  for (const auto& node : std::vector(SubNodes())) {
    if (node->CanExport(0)) node->ExportPathTo(paths, is_ori_shape);
  }
}

void TGsTopNode::SetDocument(TCADDocument* document) {
  TWyxObject::SetDocument(document);
  for (const auto& node : FOrder) node->SetDocument(document);
}

void TGsTopNode::Append(std::shared_ptr<TGsNode> node) {
  node->FParent = this;
  // Read before the insertion, the count is the new node's position: with three nodes present it
  // gets 3. If the numbering is valid, the vector is extended below and need not be rebuilt.
  node->FPosition = GetSubCount();
  node->FPlace = FOrder.insert(FOrder.end(), node);
  if (const TWyxShape* shape = node->GetRefShape()) FShapeNodes.emplace(shape, node.get());
  if (FNumbered) FNodes.push_back(node);
  if (TCADDocument* document = GetDocument()) node->SetDocument(document);
}

void TGsTopNode::Detach(TGsNode& node) {
  // The order may be the node's last owner, so this reference keeps it alive until the function
  // ends.
  const auto keep_alive = Share(node);
  const auto [first, last] = FShapeNodes.equal_range(node.GetRefShape());
  // Several nodes can stand for one shape, so only the entry of this very node is removed.
  const auto entry = std::find_if(first, last, [&node](const auto& pair) { return pair.second == &node; });
  if (entry != last) FShapeNodes.erase(entry);
  node.FParent = nullptr;
  FOrder.erase(node.FPlace);
  // The vector shares ownership, so it is emptied at once; otherwise it would keep the removed
  // node alive.
  FNodes.clear();
  FNumbered = false;
}

void TGsTopNode::DetachNodesOf(const TWyxShape& shape) {
  // Detach erases the entry that was found, which invalidates the iterator, so each round searches
  // afresh.
  for (auto entry = FShapeNodes.find(&shape); entry != FShapeNodes.end(); entry = FShapeNodes.find(&shape)) {
    Detach(*entry->second);
  }
}

void TGsTopNode::DetachAll() {
  while (!FOrder.empty()) Detach(*FOrder.back());
}

bool TGsTopNode::MoveBefore(TGsNode& node, TOrder::iterator place) {
  const auto from = PlaceOf(node);
  // Before itself or before its successor is where the node already stands.
  if (from == place || std::next(from) == place) return false;
  // Splicing relinks the element without invalidating iterators, so every node's FPlace stays
  // right.
  FOrder.splice(place, FOrder, from);
  FNumbered = false;
  return true;
}

bool TGsTopNode::MoveToEnd(const std::vector<TGsNode*>& nodes) {
  const auto is_same = [](const TGsNode* wanted, const auto& present) { return wanted == present.get(); };
  // Compares from the back, to find out whether the nodes already end the order as wanted. The
  // size test keeps the comparison within the list.
  if (nodes.size() <= FOrder.size() && std::equal(nodes.rbegin(), nodes.rend(), FOrder.rbegin(), is_same)) return false;
  // Each node in turn goes to the very end, which yields the given order: moving {C, A} in A B C D
  // gives A B D C, then B D C A.
  for (TGsNode* node : nodes) MoveBefore(*node, FOrder.end());
  return true;
}

TGsTopNode::TOrder::iterator TGsTopNode::PlaceOf(const TGsNode& node) const {
  if (node.GetParent() != this) throw EListError("[Error] TGsTopNode: the node belongs to another order");
  return node.FPlace;
}

TGsNode* TGsTopNode::NodeOf(const TWyxShape& shape) const {
  // A link to a node of another order means that this order does not cut the shape, even if it
  // holds a node for it.
  if (TGsNode* linked = shape.GetNode()) return linked->GetParent() == this ? linked : nullptr;
  // The node that superseded the shape's own has gone, so that one stands for it again.
  const auto own = FShapeNodes.find(&shape);
  return own == FShapeNodes.end() ? nullptr : own->second;
}

void TGsTopNode::NotifyReordered() const {
  // An order that belongs to no list has nobody to tell.
  if (FShapes) FShapes->NotifyReordered();
}

}  // namespace sheetnest
