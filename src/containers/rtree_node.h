#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "containers/tree_node.h"
#include "platform/base/errors.h"
#include "platform/geometry/rect.h"

namespace sheetnest {

class ERTreeError : public Exception {
 public:
  using Exception::Exception;
};

/// What a box costs a search. Area decides; the length of boxes that have no area breaks ties, since boxes along one
/// axis-parallel line would otherwise all cost the same, and end up in nodes that each span the whole line.
struct TBoxCost {
  double Area = 0;
  double FlatLength = 0;

  [[nodiscard]] static TBoxCost Of(const TRect2D& box) {
    const double area = box.AreaAbs();
    return {area, area > 0 ? 0 : box.Width() + box.Height()};
  }
  [[nodiscard]] static TBoxCost OfGrowth(const TRect2D& box, const TRect2D& added) {
    TRect2D grown = box;
    grown.Extend(added);
    const TBoxCost before = Of(box);
    const TBoxCost after = Of(grown);
    return {after.Area - before.Area, after.FlatLength - before.FlatLength};
  }

  TBoxCost operator+(const TBoxCost& other) const { return {Area + other.Area, FlatLength + other.FlatLength}; }
  bool operator<(const TBoxCost& other) const {
    return Area < other.Area || (Area == other.Area && FlatLength < other.FlatLength);
  }
};

/// A node of `TRTree`: a data node with one item and its box, or a node whose box covers those of its children.
template <class T>
class TRTreeNode final : public TTreeNode<T, TRTreeNode<T>> {
  using TBase = TTreeNode<T, TRTreeNode<T>>;

 public:
  TRTreeNode() = default;
  TRTreeNode(T item, const TRect2D& box) : TBase(std::move(item)), FBox(box) {}

  [[nodiscard]] const TRect2D& Box() const { return FBox; }
  /// The centre of the box along one axis, as a sort key: never NaN, also for an invalid box.
  [[nodiscard]] double CenterAlong(double TPoint2D::*axis) const {
    const double center = FBox.Center().*axis;
    return std::isnan(center) ? 0 : center;
  }
  [[nodiscard]] bool IsDataNode() const { return this->ChildNodes().empty(); }
  /// Whether the children are data nodes.
  [[nodiscard]] bool IsLeaf() const { return !IsDataNode() && this->ChildNodes().front()->IsDataNode(); }

  /// Also grows the boxes up to the root.
  TRTreeNode& AddChildNode(std::unique_ptr<TRTreeNode> child) {
    for (TRTreeNode* node = this; node; node = node->Parent()) node->FBox.Extend(child->FBox);
    return TBase::AddChildNode(std::move(child));
  }

  /// Offers the data nodes that meet the box, depth first, until `accept` answers true; answers whether it did.
  template <class Accept>
  bool Search(const TRect2D& box, double tol, const Accept& accept) const {
    if (!FBox.IntersectWith(box, tol)) return false;
    if (IsDataNode()) return accept(*this);
    for (const auto& child : this->ChildNodes()) {
      if (child->Search(box, tol, accept)) return true;
    }
    return false;
  }

  /// Descends into the child that has to grow least, the first among equals.
  [[nodiscard]] TRTreeNode& ChooseInsertLeaf(const TRect2D& box) {
    if (IsDataNode()) throw ERTreeError("[ERROR] TRTreeNode<T>.ChooseInsertLeaf: 数据节点中不能插入子节点。");
    if (IsLeaf()) return *this;
    TRTreeNode* best = nullptr;
    TBoxCost least;
    for (const auto& child : this->ChildNodes()) {
      const TBoxCost growth = TBoxCost::OfGrowth(child->FBox, box);
      if (!best || growth < least) {
        best = child.get();
        least = growth;
      }
    }
    return best->ChooseInsertLeaf(box);
  }

  /// The child indices, sorted along the axis that gives the cheaper halves.
  [[nodiscard]] std::vector<std::size_t> CalcGroup() const {
    const std::vector<std::size_t> by_x = OrderAlong(&TPoint2D::X);
    const std::vector<std::size_t> by_y = OrderAlong(&TPoint2D::Y);
    return CostOfHalves(by_y) < CostOfHalves(by_x) ? by_y : by_x;
  }

  /// Moves the upper half of the children to a new last sibling, and answers the half that grows less by the box.
  /// The node must have a parent.
  TRTreeNode& Split(const TRect2D& box) {
    const std::vector<std::size_t> order = CalcGroup();
    auto children = this->TakeChildNodes();
    FBox = {};
    TRTreeNode& sibling = this->Parent()->AddChildNode(std::make_unique<TRTreeNode>());
    for (std::size_t i = 0; i < order.size(); ++i) {
      (i < order.size() / 2 ? *this : sibling).AddChildNode(std::move(children[order[i]]));
    }
    const bool keep = !box.IsValid() || TBoxCost::OfGrowth(FBox, box) < TBoxCost::OfGrowth(sibling.FBox, box);
    return keep ? *this : sibling;
  }

 private:
  [[nodiscard]] std::vector<std::size_t> OrderAlong(double TPoint2D::*axis) const {
    const auto& children = this->ChildNodes();
    std::vector<std::size_t> order(children.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return children[a]->CenterAlong(axis) < children[b]->CenterAlong(axis);
    });
    return order;
  }
  [[nodiscard]] TBoxCost CostOfHalves(const std::vector<std::size_t>& order) const {
    TRect2D lower;
    TRect2D upper;
    for (std::size_t i = 0; i < order.size(); ++i) {
      (i < order.size() / 2 ? lower : upper).Extend(this->ChildNodes()[order[i]]->FBox);
    }
    return TBoxCost::Of(lower) + TBoxCost::Of(upper);
  }

  TRect2D FBox;
};

}  // namespace sheetnest
