#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/kernel/shape.h"

namespace sheetnest {

class TGsTopNode;

/// One step of a cutting order.
class TGsNode : public TWyxObject {
 public:
  /// The order that holds it, or null.
  [[nodiscard]] TGsTopNode* GetParent() const { return FParent.Get(); }
  /// The one shape that it stands for, or null.
  [[nodiscard]] virtual TWyxShape* GetRefShape() const { return nullptr; }
  /// Whether it cuts several parts as one.
  [[nodiscard]] virtual bool GetIsCommon() const { return false; }
  [[nodiscard]] virtual bool GetIsEntirety() const { return false; }

  /// Called when one of its shapes was erased or restored, so that it can follow.
  virtual void CheckErase() {}
  /// Called when one of its shapes really leaves the list.
  virtual void ShapeRemoved(TWyxShape& /*shape*/) {}

  // A node that stands for one shape answers these as the shape does; one that stands for nothing, with empty values.
  [[nodiscard]] virtual TVHPolygon GetShape() const;
  [[nodiscard]] virtual TGeLoop GetOutline() const;
  [[nodiscard]] virtual double GetOutlineArea() const;
  [[nodiscard]] virtual TRect2D GetBoundbox() const;
  [[nodiscard]] virtual TPoint2D GetPathStart() const;
  [[nodiscard]] virtual TPoint2D GetPathEnd() const;
  [[nodiscard]] virtual bool GetIsClosed() const;
  [[nodiscard]] virtual TNearestCurve GetNearestCurve(TPoint2D point);
  /// Where the numbers of the cutting order are shown.
  [[nodiscard]] virtual std::vector<TPoint2D> GetDrawIndexPoss() const;
  virtual void ReverseDir();
  /// Appends clones of its shapes.
  virtual void CopyShapesTo(TWyxShapes& shapes) const;
  /// Lets `paths` hold what it cuts. With `is_ori_shape` these are its own curves (an insert's `GetShapes`), without
  /// anything that an export adds to them.
  virtual void ExportPathTo(TWyxShapes& paths, bool is_ori_shape);
  [[nodiscard]] virtual bool CanExport(int param) const;
  [[nodiscard]] virtual bool CanSaveToFile() const;
  [[nodiscard]] std::string GetFilerName() const override;

 private:
  friend class TGsTopNode;

  TLink<TGsTopNode> FParent;
  std::list<std::shared_ptr<TGsNode>>::iterator FPlace;
  int FPosition = -1;
};

/// The node of a shape that is cut on its own. It is erased and restored with the shape.
class TGsShapeNode : public TGsNode {
 public:
  /// Becomes the shape's node.
  explicit TGsShapeNode(std::shared_ptr<TWyxShape> shape) : FShape(std::move(shape)) {}
  void AfterConstruction() override;

  [[nodiscard]] TWyxShape* GetRefShape() const override { return FShape.get(); }
  [[nodiscard]] bool GetSelected() const override { return FShape->GetSelected(); }
  void SetSelected(bool selected) override { FShape->SetSelected(selected); }
  void CheckErase() override;
  /// Whether the shape has been linked to another node since, which then cuts it in place of this one.
  [[nodiscard]] bool IsSuperseded() const;
  void ExportPathTo(TWyxShapes& paths, bool is_ori_shape) override;
  [[nodiscard]] bool CanExport(int param) const override;
  [[nodiscard]] bool CanSaveToFile() const override;

 private:
  std::shared_ptr<TWyxShape> FShape;
};

/// The cutting order of a shape list. It owns its nodes and gives them the list's document.
class TGsTopNode : public TWyxObject {
 public:
  [[nodiscard]] static TClassDict<TGsNode>& ClassDict();

  /// The list whose order this is; a node that reads its element finds its shapes there.
  [[nodiscard]] TWyxShapes* GetShapes() const { return FShapes; }

  /// Erased nodes included.
  [[nodiscard]] int GetSubCount() const { return static_cast<int>(FOrder.size()); }
  [[nodiscard]] TGsNode& GetSubNode(int index) const;
  [[nodiscard]] const std::vector<std::shared_ptr<TGsNode>>& SubNodes() const;
  /// The position, from 0; -1 for a node that is not here. Constant time between two changes of the order.
  [[nodiscard]] int GetNodeID(const TGsNode* node) const;
  /// The node before it, erased or not; null for the first.
  [[nodiscard]] TGsNode* PriorNode(const TGsNode& node) const;

  /// Appends; a node that is here already stays where it is.
  void Add(std::shared_ptr<TGsNode> node);
  void Remove(TGsNode& node);
  // Each takes constant time for a node, and throws `EListError` for one that is not here.
  void MoveFirst(TGsNode& node);
  void MoveLast(TGsNode& node);
  /// After null means first.
  void MoveAfter(TGsNode& node, const TGsNode* after);
  /// Moves the given nodes to the end, in the given order, in one pass.
  void MoveLast(const std::vector<TGsNode*>& nodes);

  /// Every node that can export does, in order.
  void ExportPathTo(TWyxShapes& paths, bool is_ori_shape) const;
  void SetDocument(TCADDocument* document) override;

 private:
  friend class TWyxShapes;

  using TOrder = std::list<std::shared_ptr<TGsNode>>;

  // These change the order without telling the list.
  void Append(std::shared_ptr<TGsNode> node);
  void Detach(TGsNode& node);
  void DetachNodesOf(const TWyxShape& shape);
  void DetachAll();
  /// False when the node stands there already.
  bool MoveBefore(TGsNode& node, TOrder::iterator place);
  bool MoveToEnd(const std::vector<TGsNode*>& nodes);

  [[nodiscard]] TOrder::iterator PlaceOf(const TGsNode& node) const;
  /// The node of this order by which the shape is cut, or null.
  [[nodiscard]] TGsNode* NodeOf(const TWyxShape& shape) const;
  void NotifyReordered() const;

  TWyxShapes* FShapes = nullptr;
  TOrder FOrder;
  std::unordered_multimap<const TWyxShape*, TGsNode*> FShapeNodes;
  /// `FOrder` by position, rebuilt by the first reading after a change.
  mutable std::vector<std::shared_ptr<TGsNode>> FNodes;
  mutable bool FNumbered = true;
};

}  // namespace sheetnest
