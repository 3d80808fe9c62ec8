#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sheetnest {

/// A node of an ordered tree, which owns its children. `Node` is the class that derives from it.
template <class T, class Node>
class TTreeNode {
 public:
  using TChildren = std::vector<std::unique_ptr<Node>>;

  explicit TTreeNode(T data = {}, int depth = -1) : FData(std::move(data)), FDepth(depth) {}
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  [[nodiscard]] const T& Data() const { return FData; }
  /// One more than the parent's when the node was attached, or as of the last `RenumberDepths`.
  [[nodiscard]] int Depth() const { return FDepth; }
  [[nodiscard]] Node* Parent() const { return FParent; }
  [[nodiscard]] const TChildren& ChildNodes() const { return FChildNodes; }
  [[nodiscard]] bool IsRoot() const { return FParent == nullptr; }
  [[nodiscard]] bool IsLeaf() const { return FChildNodes.empty(); }

  Node& AddChildNode(std::unique_ptr<Node> child) {
    child->FParent = static_cast<Node*>(this);
    child->FDepth = FDepth + 1;
    return *FChildNodes.emplace_back(std::move(child));
  }
  /// Frees the child and all below it.
  void FreeChildNode(const Node& child) {
    std::erase_if(FChildNodes, [&child](const auto& node) { return node.get() == &child; });
  }
  void ClearFreeChildNodes() { FChildNodes.clear(); }
  void RenumberDepths() {
    for (const auto& child : FChildNodes) {
      child->FDepth = FDepth + 1;
      child->RenumberDepths();
    }
  }

  /// Breadth first, beginning with this node.
  [[nodiscard]] std::vector<const Node*> HierarchicalTraversal() const {
    std::vector<const Node*> nodes{static_cast<const Node*>(this)};
    for (std::size_t next = 0; next < nodes.size(); ++next) {
      for (const auto& child : nodes[next]->FChildNodes) nodes.push_back(child.get());
    }
    return nodes;
  }
  /// Each node before its children.
  [[nodiscard]] std::vector<const Node*> PreorderTraversal() const { return DepthFirst(true); }
  /// Each node after its children.
  [[nodiscard]] std::vector<const Node*> PostOrderTraversal() const {
    std::vector<const Node*> nodes = DepthFirst(false);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
  }

 protected:
  ~TTreeNode() = default;
  [[nodiscard]] TChildren TakeChildNodes() { return std::exchange(FChildNodes, {}); }

 private:
  [[nodiscard]] std::vector<const Node*> DepthFirst(bool first_child_first) const {
    std::vector<const Node*> nodes;
    std::vector<const Node*> pending{static_cast<const Node*>(this)};
    while (!pending.empty()) {
      const Node* node = nodes.emplace_back(pending.back());
      pending.pop_back();
      for (const auto& child : node->FChildNodes) pending.push_back(child.get());
      if (first_child_first) std::reverse(pending.end() - std::ssize(node->FChildNodes), pending.end());
    }
    return nodes;
  }

  T FData;
  int FDepth;
  Node* FParent = nullptr;
  TChildren FChildNodes;
};

}  // namespace sheetnest
