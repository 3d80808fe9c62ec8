#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/shapes.h"

namespace sheetnest {

class TWyxBlock;

/// A block, scaled and turned about its base point, which is then moved onto the insertion point.
/// It keeps its block alive.
class TWyxInsert : public TWyxShape, private IShapesOwner {
 public:
  /// Null while the block is not known. An insert read from a file looks for it by name in its document's blocks.
  [[nodiscard]] virtual TWyxBlock* GetRefBlock() const;
  /// Throws `EGraphics` for a block that would then contain itself.
  virtual void SetRefBlock(std::shared_ptr<TWyxBlock> block);
  /// The block's name; the name that was set or read while there is no block.
  [[nodiscard]] std::string GetRefBlockName() const;
  void SetRefBlockName(std::string name);

  [[nodiscard]] TPoint2D GetInsertPoint() const { return FPosition; }
  /// Radians, as they were set.
  [[nodiscard]] double GetRotation() const { return FRotation; }
  /// The insertion point less the base point: an unscaled insert turns the block about its base point and moves it so.
  [[nodiscard]] TPoint2D GetTranslation() const;
  [[nodiscard]] bool IsOriginalSize() const;
  void SetPlacement(TPoint2D position, double rotation, double x_scale = 1, double y_scale = 1);
  /// From the block's coordinates to those of the insert's list.
  [[nodiscard]] TMatrix2D GetBlockTransform() const;
  [[nodiscard]] TMatrix2D GetBlockTransformInv() const;
  [[nodiscard]] bool IsFlyScan() const;
  /// Its place in a host's own numbering; -1 for none.
  [[nodiscard]] int GetSerial() const { return FSerial; }
  void SetSerial(int serial) { FSerial = serial; }

  /// Its own copies of the block's live shapes, placed and in cutting order, each with its own technology. They are
  /// made on first use, move with the insert, and are made anew only when the block itself has changed. Copies that
  /// were edited are cloned and saved with the insert.
  [[nodiscard]] TWyxShapes& GetShapes() const;
  /// Whether the copies exist and differ from what the block would give.
  [[nodiscard]] bool HasOwnTechnology() const;
  /// Appends clones of its live shapes.
  void ExplodeTo(TWyxShapes& shapes) const;
  /// Its live shapes at any depth; an insert that is no fly scan stands for what it holds.
  [[nodiscard]] std::vector<TWyxShape*> GetLeaves() const;
  /// For each of the given shapes of this insert, the index among `other.GetShapes()` of the shape that stands for the
  /// same contour, or -1. The other's block is this one's, or its mirror image.
  [[nodiscard]] std::vector<int> GetRelativeCurves(const TWyxShapeList& shapes, const TWyxInsert& other) const;
  /// Drops what is derived from the block. The copies and their technology stay unless the block has really changed.
  virtual void RefBlockGeoChanged();

  [[nodiscard]] TPoint2D GetStartPoint() const override;
  [[nodiscard]] TPoint2D GetPathStart() const override;
  [[nodiscard]] TPoint2D GetPathEnd() const override;
  [[nodiscard]] bool GetIsClosed() const override;
  [[nodiscard]] bool IsTrivial(double tol) const override;
  [[nodiscard]] TGeLoop GetOutline() const override;
  /// Among its live curves that are no bevelling shapes.
  [[nodiscard]] TNearestCurve GetNearestCurve(TPoint2D point) override;
  void ReverseDir() override;
  /// To an insert of the same block, shape by corresponding shape.
  void CopyTechTo(TWyxShape& dest, bool optimize_lead_in) const override;
  /// A fly scan exports itself, any other insert its shapes.
  void ExportPathTo(TWyxShapes& paths) override;
  void DrawFillPath(TGeoGeometry& geometry) const override;
  void SetDocument(TCADDocument* document) override;
  [[nodiscard]] TVHPolygon GetShape() const override;
  void Draw(TGeoGeometry& geometry, bool is_path) const override;
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  /// Needs no copies of the block's shapes.
  [[nodiscard]] TRect2D CalcBoundBox() const override;
  /// Keeps the block that an override of `GetRefBlock` has found, without counting as a change.
  void ResolveRefBlock(std::shared_ptr<TWyxBlock> block) const;
  /// The block that it holds now, without looking for one.
  [[nodiscard]] TWyxBlock* HeldBlock() const { return FBlock.get(); }

 private:
  // An edit of a copy reaches `Modified` as a change of technology.
  void ShapeAdded(TWyxShape& shape) override;
  void ShapeRemoved(TWyxShape& shape) override;
  void ShapeChanged(TWyxShape& shape, TShapeChange change) override;

  mutable std::shared_ptr<TWyxBlock> FBlock;
  mutable std::unique_ptr<TWyxShapes> FShapes;
  std::string FBlockName;
  TPoint2D FPosition;
  double FRotation = 0;
  double FXScale = 1;
  double FYScale = 1;
  int FSerial = 0;
};

/// An insert of a block of the document's block table.
class TWyxCADInsert : public TWyxInsert {
 public:
  [[nodiscard]] std::string GetFilerName() const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
};

}  // namespace sheetnest
