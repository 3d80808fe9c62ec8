#pragma once

#include <memory>
#include <vector>

#include "containers/collection.h"
#include "containers/rtree.h"
#include "platform/kernel/block.h"

namespace sheetnest {

class TViewGroup;

/// One outline of a shape of the drawing.
struct TViewShape {
  /// For an outline from inside an insert, the insert.
  std::shared_ptr<TWyxShape> FShape;
  /// The groups that it has joined, and those that other outlines of its shape tie it to.
  std::vector<TViewGroup*> FParts;
  TVPolyline2D FOutline;

  /// Folds all groups that share this outline into the largest top-level one.
  void CombineParts(bool is_part);
};

enum class TIllegalType { NoPlate = 0, NoPart = 1, Legal = 2 };

/// A candidate for a part or a plate: outlines that hang together, and in the end everything inside them.
class TViewGroup {
 public:
  TViewGroup() = default;
  /// Works out the boundary around the outlines.
  explicit TViewGroup(const std::vector<TViewShape*>& shapes);

  [[nodiscard]] const TCollection<TViewShape*>& Members() const { return FMembers; }
  /// The shapes of the drawing, each once, at the place of its last member.
  [[nodiscard]] TWyxShapeList Shapes() const;
  [[nodiscard]] TIllegalType GetIllegalType() const { return FIllegalType; }
  [[nodiscard]] bool IsLegal(bool is_part) const;
  [[nodiscard]] TRect2D BoundBox() const { return FBoundBox; }
  /// Inside its outer boundary.
  [[nodiscard]] double GetArea() const { return FArea; }
  /// How many groups lie around it; -1 until it is placed.
  [[nodiscard]] int GetLayer() const { return FLayer; }
  /// The deepest layer inside a top-level group: 1 for holes only.
  [[nodiscard]] int GetHLayer() const { return FHLayer; }
  /// The boundaries of all groups directly inside a top-level group, whether or not they count as holes.
  [[nodiscard]] const TVPolyline2DList& Openings() const { return FOpenings; }

  void AddOneShape(TViewShape& shape);
  /// Places a group, which must be no larger than any placed before, inside this one or one of its children.
  void AddOneGroup(TViewGroup& group, bool is_part);

  /// The first is the outer boundary with its holes.
  TVHPolygonList Polygons;
  // Made by the interactive grouping.
  std::shared_ptr<TWyxBlock> BlockNew;
  std::shared_ptr<TWyxInsert> InsertNew;

 private:
  friend struct TViewShape;

  [[nodiscard]] TVPolyline2D TraceBoundary();
  [[nodiscard]] const TVPolyline2D& Boundary() const { return Polygons.front().front(); }
  [[nodiscard]] TViewGroup* ChildAround(const TViewGroup& group) const;
  void TakeMembersOf(const TViewGroup& group);
  void AddOpening(const TViewGroup& group, bool is_part);
  void Absorb(TViewGroup& group, bool is_part);

  TCollection<TViewShape*> FMembers;
  TRTree<TViewGroup*> FChildren;
  TVPolyline2DList FOpenings;
  TIllegalType FIllegalType = TIllegalType::Legal;
  TRect2D FBoundBox;
  TViewGroup* FAbsorbedBy = nullptr;
  int FLayer = -1;
  int FHLayer = 0;
  double FArea = 0;
};

using TViewGroups = std::vector<std::unique_ptr<TViewGroup>>;

}  // namespace sheetnest
