#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "containers/ordered_map.h"
#include "containers/rtree_node.h"

namespace sheetnest {

/// Finds items by their bounding boxes. An item is held once. Searches answer in the tree's own order, which depends
/// only on the boxes and the order of the calls, never on addresses. An item with an invalid box is never found.
template <class T>
class TRTree {
 public:
  using TNode = TRTreeNode<T>;
  static constexpr int kDefaultCapacity = 8;
  /// With fewer children to a node, a split would leave halves that do not branch.
  static constexpr int kMinCapacity = 4;

  TRTree() = default;
  explicit TRTree(int capacity) : FMaxChildCount(capacity) {
    if (capacity < kMinCapacity) throw ERTreeError("[Error] TRTree<T>.Create: the node capacity is too small");
  }
  TRTree(const std::vector<T>& items, const std::vector<TRect2D>& boxes, int capacity = kDefaultCapacity)
      : TRTree(capacity) {
    Initialize(items, boxes);
  }

  /// Replaces the contents by a bulk load; `boxes[i]` belongs to `items[i]`. An empty list, too few boxes or an item
  /// listed twice throws and leaves the tree as it was.
  void Initialize(const std::vector<T>& items, const std::vector<TRect2D>& boxes) {
    if (items.size() > boxes.size()) throw ERTreeError("[Error] TRTree<T>.Initialize: 数据错误");
    if (items.empty()) throw EListError("Index out of range.");
    TOrderedMap<T, TNode*> data_nodes;
    TLevel level;
    for (std::size_t i = 0; i < items.size(); ++i) {
      data_nodes.Add(items[i], level.emplace_back(std::make_unique<TNode>(items[i], boxes[i])).get());
    }
    do {
      level = PackLevel(std::move(level));
    } while (level.size() > 1);
    FRoot = std::move(level.front());
    FRoot->RenumberDepths();
    FDataNodeDic = std::move(data_nodes);
  }

  /// Throws `EListError`, and changes nothing, when the item is present.
  void Insert(const T& item, const TRect2D& box) {
    auto data_node = std::make_unique<TNode>(item, box);
    FDataNodeDic.Add(item, data_node.get());
    TNode& leaf = FRoot ? MakeRoomFor(box) : *(FRoot = std::make_unique<TNode>());
    leaf.AddChildNode(std::move(data_node));
  }

  /// An absent item changes nothing. Boxes of inner nodes do not shrink.
  void Remove(const T& item) {
    TNode* const* found = FDataNodeDic.TryGetValue(item);
    if (!found) return;
    TNode* emptied = *found;
    FDataNodeDic.Remove(item);
    while (!emptied->IsRoot() && emptied->Parent()->ChildNodes().size() == 1) emptied = emptied->Parent();
    if (emptied->IsRoot()) {
      FRoot.reset();
    } else {
      emptied->Parent()->FreeChildNode(*emptied);
    }
  }

  void Clear() {
    FRoot.reset();
    FDataNodeDic.Clear();
  }

  /// The items whose boxes are no further than `tol` from the box, along either axis.
  [[nodiscard]] std::vector<T> Search(const TRect2D& box, double tol = kCoincidence) const {
    std::vector<T> found;
    Search(box, found, tol);
    return found;
  }
  /// Appends to `found`.
  void Search(const TRect2D& box, std::vector<T>& found, double tol = kCoincidence) const {
    if (!FRoot) return;
    FRoot->Search(box, tol, [&found](const TNode& node) {
      found.push_back(node.Data());
      return false;
    });
  }
  void Search(TPoint2D point, std::vector<T>& found, double tol = kCoincidence) const {
    Search(TRect2D::AtPoint(point), found, tol);
  }
  [[nodiscard]] bool MayIntersect(const TRect2D& box) const {
    return FRoot && FRoot->Search(box, kCoincidence, [](const TNode&) { return true; });
  }

  [[nodiscard]] int Count() const { return FDataNodeDic.Count(); }
  [[nodiscard]] bool Contains(const T& item) const { return FDataNodeDic.ContainsKey(item); }
  /// In insertion order.
  [[nodiscard]] std::vector<T> GetAllData() const { return FDataNodeDic.Keys(); }
  /// The item that has been in the tree longest.
  [[nodiscard]] T GetRandomData() const {
    if (FDataNodeDic.IsEmpty()) throw ERTreeError("[Error] TRTree<T>.GetRandomData: R树为空");
    return FDataNodeDic.begin()->first;
  }
  /// Null while the tree is empty.
  [[nodiscard]] const TNode* Root() const { return FRoot.get(); }

 private:
  using TLevel = typename TNode::TChildren;

  [[nodiscard]] bool IsFull(const TNode& node) const { return std::ssize(node.ChildNodes()) >= FMaxChildCount; }

  TNode& MakeRoomFor(const TRect2D& box) {
    TNode& leaf = FRoot->ChooseInsertLeaf(box);
    if (!IsFull(leaf)) return leaf;
    TNode& half = SplitNode(leaf, box);
    for (TNode* node = leaf.Parent(); IsFull(*node); node = node->Parent()) SplitNode(*node, {});
    return half;
  }

  TNode& SplitNode(TNode& node, const TRect2D& box) {
    if (node.IsRoot()) {
      auto old_root = std::exchange(FRoot, std::make_unique<TNode>());
      FRoot->AddChildNode(std::move(old_root));
    }
    return node.Split(box);
  }

  /// Sorts the nodes into vertical slices and gives each run of neighbours a parent.
  [[nodiscard]] TLevel PackLevel(TLevel level) const {
    const std::ptrdiff_t count = std::ssize(level);
    const auto sort = [&level](std::ptrdiff_t from, std::ptrdiff_t to, double TPoint2D::*axis) {
      std::stable_sort(level.begin() + from, level.begin() + to,
                       [axis](const auto& a, const auto& b) { return a->CenterAlong(axis) < b->CenterAlong(axis); });
    };
    sort(0, count, &TPoint2D::X);
    const std::ptrdiff_t slice = FMaxChildCount * FMaxChildCount;
    for (std::ptrdiff_t start = 0; start < count - FMaxChildCount; start += slice) {
      sort(start, std::min(start + slice, count), &TPoint2D::Y);
    }
    TLevel parents;
    for (auto& node : level) {
      if (parents.empty() || IsFull(*parents.back())) parents.push_back(std::make_unique<TNode>());
      parents.back()->AddChildNode(std::move(node));
    }
    return parents;
  }

  std::unique_ptr<TNode> FRoot;
  std::ptrdiff_t FMaxChildCount = kDefaultCapacity;
  TOrderedMap<T, TNode*> FDataNodeDic;
};

}  // namespace sheetnest
