#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/kernel/node.h"
#include "platform/kernel/shape.h"

namespace sheetnest {

class TWyxBlock;

/// What a shape list tells the portion or insert that it belongs to.
class IShapesOwner {
 public:
  /// Throws when the shape may not be live in the list. It is asked before a live shape is linked in and before an
  /// erased member is restored, so that a refusal leaves the list as it was.
  virtual void CheckCanAdd(const TWyxShape& /*shape*/) const {}
  /// A live shape has joined, or an erased one was restored.
  virtual void ShapeAdded(TWyxShape& shape) = 0;
  /// A live shape has left or was erased.
  virtual void ShapeRemoved(TWyxShape& shape) = 0;
  virtual void ShapeChanged(TWyxShape& shape, TShapeChange change) = 0;
  virtual void OrderChanged() {}
  // These bracket the notifications of one operation on many shapes.
  virtual void BeginShapesUpdate() {}
  virtual void EndShapesUpdate() {}
  /// The block that the shapes are part of, directly or through inserts; null for none.
  [[nodiscard]] virtual const TWyxBlock* EnclosingBlock() const { return nullptr; }

 protected:
  ~IShapesOwner() = default;
};

/// An ordered list of shapes with a cutting order. It can be moved, so operations return one by value.
///
/// A shape has one home list, which gives it its document, handle and cut-order node and hears of its changes; other
/// lists only hold it. A list with an owner becomes the home of whatever is added to it. A free list becomes the home
/// only of shapes that have none, and they are homeless again when it goes. Nobody is told when a list is destroyed.
class TWyxShapes {
 public:
  explicit TWyxShapes(TCADDocument* document = nullptr, IShapesOwner* owner = nullptr);
  TWyxShapes(TWyxShapes&& other) noexcept;
  TWyxShapes& operator=(TWyxShapes&& other) noexcept;
  ~TWyxShapes();

  /// Erased shapes included.
  [[nodiscard]] int GetCount() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] int GetCountActive() const;
  [[nodiscard]] bool IsEmpty() const { return FItems.empty(); }
  /// Throws `EListError` for a bad index.
  [[nodiscard]] TWyxShape& operator[](int index) const;
  [[nodiscard]] const TWyxShapeList& Items() const { return FItems; }
  [[nodiscard]] auto begin() const { return FItems.begin(); }
  [[nodiscard]] auto end() const { return FItems.end(); }
  /// The live shapes of a class, in order. The answer stays valid while shapes are added or erased.
  template <class T = TWyxShape>
  [[nodiscard]] std::vector<T*> Live() const {
    std::vector<T*> live;
    for (const auto& item : FItems) {
      if (T* typed = As<T>(item); typed && item->IsLive()) live.push_back(typed);
    }
    return live;
  }
  /// The live shapes in the order in which they are exported.
  [[nodiscard]] std::vector<TWyxShape*> LiveInCutOrder() const;
  [[nodiscard]] bool Contains(const TWyxShape& shape) const { return FMembers.contains(&shape); }
  [[nodiscard]] int IndexOf(const TWyxShape& shape) const;
  /// Null when no shape of this list, live or erased, has that handle.
  [[nodiscard]] TWyxShape* ShapeByHandle(int handle) const;
  /// Around the live shapes.
  [[nodiscard]] TRect2D GetBoundBox() const;

  /// Appends, unless the shape is here already. Where this becomes its home it gets a node at the end of the order,
  /// except when it is linked to a node of this order already. Throws `EGraphics` for an insert by which a block would
  /// contain itself.
  void Add(std::shared_ptr<TWyxShape> shape);
  /// Appends without ever becoming the home: the way of exports.
  void Hold(std::shared_ptr<TWyxShape> shape);
  /// As `Add`, but right after another shape, in the list and in the order.
  void InsertAfter(std::shared_ptr<TWyxShape> shape, const TWyxShape& after);
  void Remove(TWyxShape& shape);
  void Clear();
  /// Maps every shape, putting replacements in the places of those that change class.
  void Transform(const TMatrix2D& matrix);
  /// Replaces what `dest` held by clones of the live shapes, in the same cutting order.
  void CopyShapesAndNodesTo(TWyxShapes& dest) const;

  [[nodiscard]] TCADDocument* GetDocument() const { return FDocument.Get(); }
  void SetDocument(TCADDocument* document);
  [[nodiscard]] IShapesOwner* GetOwner() const { return FOwner; }

  [[nodiscard]] TGsTopNode& GetTopNode() const;
  /// Whether exports follow the top node rather than the list. Set for a list with an owner.
  [[nodiscard]] bool GetHasCutOrder() const { return FHasCutOrder; }
  void SetHasCutOrder(bool ordered) { FHasCutOrder = ordered; }
  /// Every shape, in the order of the nodes; those without a node of their own here follow in list order.
  [[nodiscard]] TWyxShapeList SequenceSave() const;
  /// Makes the given order that of the list and of the nodes. Shapes that it leaves out follow.
  void SequenceLoad(const TWyxShapeList& order);
  /// Shapes that no node of this order stands for follow the nodes.
  void ExportPathTo(TWyxShapes& paths, bool selected_only = false) const;

  /// Writes the shapes that can be saved, and their order, into the element.
  void SaveToXmlNode(TXmlNode node) const;
  /// Replaces the shapes. Each has the document while it reads its element, and is added after that; the nodes are
  /// read last. An unknown shape class is an `EFileError`.
  void LoadFromXmlNode(TXmlNode node);

 private:
  friend class TGsTopNode;
  friend class TWyxShape;
  class TOrderReader;

  // For a shape whose home this is.
  void NotifyErased(TWyxShape& shape);
  void CheckCanRestore(const TWyxShape& shape) const;
  void NotifyRestored(TWyxShape& shape);
  void NotifyChanged(TWyxShape& shape, TShapeChange change);
  void NotifyReordered();

  /// False for a shape that is here already.
  bool Enlist(const std::shared_ptr<TWyxShape>& shape, int index);
  /// False when the shape keeps the home that it has.
  bool BecomeHomeOf(TWyxShape& shape);
  void GiveNode(TWyxShape& shape, const TWyxShape* after);
  void Release(TWyxShape& shape);
  void Replace(int index, const std::shared_ptr<TWyxShape>& replacement);
  void NotifyAdded(TWyxShape& shape);
  void TakeContentOf(TWyxShapes& other) noexcept;
  void Abandon() noexcept;
  [[nodiscard]] TGsNode* NodeOf(const TWyxShape& shape) const;
  void SaveOrder(TXmlNode node, const std::vector<const TWyxShape*>& saved) const;

  TWyxShapeList FItems;
  /// With the index that each had when it was last looked for.
  mutable std::unordered_map<const TWyxShape*, int> FMembers;
  /// While a node reads its element: the shapes that it has asked for.
  std::vector<TWyxShape*>* FLookedUp = nullptr;
  mutable std::shared_ptr<TGsTopNode> FTopNode;
  TLink<TCADDocument> FDocument;
  IShapesOwner* FOwner = nullptr;
  bool FHasCutOrder = false;
};

/// The two names of a stored shape list: through the document's shape-pack filer when it has one, else as plain XML.
struct TShapeListNames {
  std::string_view Packed = "Shapes";
  std::string_view Plain = "Entities";
};

/// Appends a child element that holds the list, chosen by the list's document.
void WriteShapeList(TXmlNode parent, const TWyxShapes& shapes, TShapeListNames names = {});
/// Leaves the list alone when there is no such child. A packed list without a filer to read it is an `EFileError`.
void ReadShapeList(TXmlNode parent, TWyxShapes& shapes, TShapeListNames names = {});

}  // namespace sheetnest
