#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/shapes.h"

namespace sheetnest {

class TWyxBlock;
class TWyxCADBlockTable;

/// A block, scaled and turned about its base point, which is then moved onto the insertion point.
/// It keeps its block alive.
class TWyxInsert : public TWyxShape, private IShapesOwner {
 public:
  ~TWyxInsert() override;

  /// Null while the block is not known. An insert read from a file looks for it by name in its document's blocks.
  [[nodiscard]] virtual TWyxBlock* GetRefBlock() const;
  /// Throws `EGraphics` for a block that would then contain itself.
  virtual void SetRefBlock(std::shared_ptr<TWyxBlock> block);
  /// The block's name; the name that was set or read while there is no block.
  [[nodiscard]] std::string GetRefBlockName() const;
  void SetRefBlockName(std::string name);
  /// Whether a block was named or numbered for it, found or not. One that is not found leaves its contours uncut.
  [[nodiscard]] bool NamesABlock() const { return !FBlockName.empty() || FBlockHandle > 0; }

  [[nodiscard]] TPoint2D GetInsertPoint() const { return FPosition; }
  /// Radians, as they were set.
  [[nodiscard]] double GetRotation() const { return FRotation; }
  /// The insertion point less the base point: an unscaled insert turns the block about its base point and moves it so.
  [[nodiscard]] TPoint2D GetTranslation() const;
  [[nodiscard]] bool IsOriginalSize() const;
  /// Throws `EGraphics` for a scale of 0 and for a number that is not finite, and whatever `CheckScaling` throws.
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
  /// were edited are cloned and saved with the insert; their handles are not.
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
  /// Names a block of the document's block table; a drawing block that is in no such table is written out in full.
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  /// Needs no copies of the block's shapes. Invalid while the block is not known.
  [[nodiscard]] TRect2D CalcBoundBox() const override;
  /// Lets a kind of insert refuse a size or a slant, by throwing, before its placement changes. Every road that sets
  /// the placement asks it: `SetPlacement`, `TransformBy`, `AssignTo` and `LoadFromXmlNode`.
  virtual void CheckScaling(double /*x_scale*/, double /*y_scale*/, double /*shear*/) const {}
  /// Keeps the block that an override of `GetRefBlock` has found, without counting as a change.
  void ResolveRefBlock(std::shared_ptr<TWyxBlock> block) const;
  /// The block that it holds now, without looking for one.
  [[nodiscard]] TWyxBlock* HeldBlock() const { return FBlock.get(); }

 private:
  friend class TCADDocument;
  friend class TWyxBlock;
  friend class TWyxCADBlockTable;

  struct TCopies {
    TCopies(TCADDocument* document, IShapesOwner* owner) : Shapes(document, owner) {}

    TWyxShapes Shapes;
    /// For each live shape of the block, in list order, its copy.
    std::vector<TLink<TWyxShape>> BySource;
    /// The block's change count when the copies were last found to suit it.
    std::int64_t BlockChangeCount = -1;
    /// The block's content stamp when the copies were first edited.
    std::optional<std::size_t> BlockStamp;
    bool Edited = false;
    bool Reordered = false;
    /// The insert itself is at work on them, which is no edit.
    bool Quiet = false;
  };
  /// Shapes, and the map that places them.
  struct TContent {
    const TWyxShapes& Shapes;
    TMatrix2D Placement;
  };

  // An edit of a copy reaches `Modified` as a change of technology.
  void ShapeAdded(TWyxShape& shape) override;
  void ShapeRemoved(TWyxShape& shape) override;
  void ShapeChanged(TWyxShape& shape, TShapeChange change) override;
  void OrderChanged() override;
  [[nodiscard]] const TWyxBlock* EnclosingBlock() const override;

  void HoldBlock(std::shared_ptr<TWyxBlock> block) const;
  /// The block of the table that the name and handle that were read or set stand for.
  [[nodiscard]] TWyxBlock* FindBlockIn(const TWyxCADBlockTable& blocks) const;
  void SaveBlock(TXmlNode node) const;
  void LoadBlock(TXmlNode node);
  void SetBlockTransform(const TMatrix2D& transform);

  TCopies& NeedCopies() const;
  void MakeCopies(const TWyxBlock& block) const;
  void MoveCopies(const TMatrix2D& matrix);
  void CopiesEdited();
  void DropEdits() const;
  void AssignCopiesTo(TWyxInsert& dest) const;
  void SaveCopies(TXmlNode node) const;
  void LoadCopies(TXmlNode node);
  /// `BySource`, after shapes that were put in the place of a copy have been recognised.
  [[nodiscard]] const std::vector<TLink<TWyxShape>>& CopiesBySource() const;
  /// The inserts among the shapes and among their edited copies, erased ones too; no block is looked for.
  [[nodiscard]] static std::vector<TWyxInsert*> InsertsAmong(const TWyxShapes& shapes);

  /// The block's shapes where they can answer for the copies, else the copies.
  [[nodiscard]] TContent GetContent() const;
  [[nodiscard]] TRect2D BoundBoxUnder(const TMatrix2D& matrix) const;

  mutable std::shared_ptr<TWyxBlock> FBlock;
  mutable std::unique_ptr<TCopies> FCopies;
  mutable std::int64_t FTicket = 0;  ///< Its key among the block's inserts.
  mutable std::int64_t FFollowedChangeCount = 0;
  bool FFollowingBlock = false;
  std::string FBlockName;
  int FBlockHandle = 0;
  TPoint2D FPosition;
  double FRotation = 0;
  double FXScale = 1;
  double FYScale = 1;
  double FShear = 0;  ///< How far the block's unit y vector leans along the placed x axis.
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
