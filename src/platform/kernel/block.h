#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel/curve.h"
#include "platform/kernel/insert.h"
#include "platform/kernel/portion.h"

namespace sheetnest {

// What `GeometricChanged` is told.
inline constexpr int kTechnologyChanged = 1;
inline constexpr int kGeometryChanged = 2;

// Flag bits of a block.
inline constexpr int kFlyScanBit = 8;  ///< Its shapes are cut in one sweep, so its inserts are never taken apart.
inline constexpr int kGroupedBit = 9;  ///< It was made by grouping shapes of a drawing.

/// How deep inserts may lie inside one another.
inline constexpr int kMaxBlockDepth = 64;
/// How many shapes the inserts of one block may stand for, at all depths together.
inline constexpr std::int64_t kMaxBlockExpansion = 2'000'000;

/// A portion that inserts place.
class TWyxBlock : public TWyxDocPortion {
 public:
  /// The point of the block that comes to lie on an insert's insertion point.
  [[nodiscard]] TPoint2D GetBasePoint() const { return FBasePoint; }
  void SetBasePoint(TPoint2D point);
  [[nodiscard]] virtual TColor GetColor() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  [[nodiscard]] int GetColorIndex() const { return FColorIndex; }
  void SetColorIndex(int index) { FColorIndex = index; }
  /// Whether the block brings its own technology, which keeps it out of common-edge cutting.
  [[nodiscard]] virtual bool AllowAddTech() const { return false; }

  /// The live closed curve that holds all other cut shapes, or null. Finding it marks it filled and of the outline
  /// kind, silently; an insert finds it before it copies the shapes. A block with an outline B has no bound.
  [[nodiscard]] virtual TWyxCurve* GetBound() const;
  /// The outer contour of a block whose outline is made of several curves. It is none of the block's shapes.
  [[nodiscard]] TWyxCurve* GetOutlineB() const { return FOutlineB.get(); }
  /// The block's curves that make up the outline become filled and of the outline kind, and learn its sense.
  void SetOutLineB(std::shared_ptr<TWyxCurve> outline, const std::vector<TWyxCurve*>& curves);
  /// The bound, else the outline B, else null.
  [[nodiscard]] TWyxCurve* GetOuterContour() const;

  template <class Insert = TWyxInsert>
  [[nodiscard]] std::shared_ptr<Insert> NewInsert(TPoint2D position, double rotation, double x_scale = 1,
                                                  double y_scale = 1) {
    auto insert = New<Insert>();
    insert->SetRefBlock(Share(*this));
    insert->SetPlacement(position, rotation, x_scale, y_scale);
    return insert;
  }
  /// Calls `RefBlockGeoChanged` on every insert of the block. A change of its shapes does so by itself.
  void UpdateReferencingInserts();
  /// Called after each change of the shapes or the outline B; once at the end for the changes inside an update.
  /// A change of compensation, rings, cut-up lines or port counts as one of the geometry.
  virtual void GeometricChanged(int /*geometric_id*/) {}
  // Each throws `EGraphics` when the block would then contain itself, or inserts that lie too deep.
  void CheckCanContain(const TWyxShape& shape) const;
  void CheckCanContain(const TWyxBlock& inner) const;

  /// An override calls this one, which passes the change on to `GeometricChanged` and the inserts.
  void Changed() override;
  void ShapeAdded(TWyxShape& shape) override;
  void ShapeRemoved(TWyxShape& shape) override;
  void ShapeChanged(TWyxShape& shape, TShapeChange change) override;
  void OrderChanged() override;
  [[nodiscard]] const TWyxBlock* EnclosingBlock() const final { return this; }

  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  /// Sets `FBound`; run by `GetBound` when the shapes have changed.
  virtual void CalcBounds(bool ignore_no_cut_port) const;

  mutable std::shared_ptr<TWyxCurve> FBound;

 private:
  friend class TCADDocument;
  friend class TWyxCADBlockTable;
  friend class TWyxInsert;

  /// The home of the outline B, through which the block hears of its changes.
  class TOutlineHome final : public IShapesOwner {
   public:
    explicit TOutlineHome(TWyxBlock& block) : FBlock(block) {}
    void ShapeAdded(TWyxShape& /*shape*/) override { FBlock.Edited(kGeometryChanged); }
    void ShapeRemoved(TWyxShape& /*shape*/) override { FBlock.Edited(kGeometryChanged); }
    void ShapeChanged(TWyxShape& /*shape*/, TShapeChange /*change*/) override { FBlock.Edited(kGeometryChanged); }

    TWyxShapes Shapes{nullptr, this};

   private:
    TWyxBlock& FBlock;
  };
  struct TExpansion {
    int Depth = 0;
    std::int64_t ShapeCount = 0;
  };
  /// What is worked out from the shapes, and dropped when they change.
  struct TDerived {
    bool HasBound = false;
    std::optional<std::size_t> ContentStamp;
    std::optional<TExpansion> Expansion;
    std::vector<std::pair<TMatrix2D, TRect2D>> TurnedBoxes;
  };

  void Edited(int geometric_id);
  void MarkBound() const;
  /// Equal for blocks whose inserts would get equal copies.
  [[nodiscard]] std::size_t GetContentStamp() const;
  /// Throws `EGraphics` beyond `kMaxBlockDepth` or `kMaxBlockExpansion`. `level` counts the blocks around this one.
  TExpansion CheckExpansion(int level = 0) const;
  /// The tight box of the mapped shapes; invalid when there are none.
  [[nodiscard]] TRect2D BoundBoxUnder(const TMatrix2D& matrix) const;
  [[nodiscard]] static TRect2D BoundBoxUnder(const TWyxShapes& shapes, const TMatrix2D& matrix);

  std::shared_ptr<TWyxCurve> FOutlineB;
  TOutlineHome FOutlineHome{*this};
  /// In the order in which they came. Each takes itself out when it lets go of the block.
  std::map<std::int64_t, TWyxInsert*> FInserts;
  /// For each live shape, a digest of those settings that decide how much material the block takes.
  std::unordered_map<const TWyxShape*, std::size_t> FFootprints;
  mutable TDerived FDerived;
  mutable TLink<TWyxCurve> FMarkedBound;
  mutable bool FMarking = false;
  bool FInTable = false;
  int FPendingChange = 0;
  TPoint2D FBasePoint;
  TColor FColor = 0;
  int FColorIndex = 0;
};

/// A block of a drawing.
using TWyxCADBlock = TWyxBlock;

/// A load refuses blocks that contain themselves, or that expand without reasonable bound, with `EFileError`.
class TWyxCADBlockTable : public TWyxPortionTable {
 public:
  [[nodiscard]] TWyxBlock* BlockByName(std::string_view name) const;

  /// The block itself when it is an item, else the item that is a copy of it under the same name, else null.
  [[nodiscard]] TWyxBlock* FindEquivalent(const TWyxBlock& block) const;

  /// Also binds the inserts inside its blocks to the blocks that they name.
  void LoadFromXmlNode(TXmlNode node) override;

 protected:
  void Added(TWyxObject& item) override;

 private:
  /// The value tells whether the block is done, or still being bound.
  using TVisits = std::unordered_map<const TWyxBlock*, bool>;
  void BindInserts(const TWyxBlock& block, TVisits& visits, int level) const;
};

/// The live closed curve of the largest area, or null.
[[nodiscard]] TWyxCurve* FindMaxAreaCurve(const TWyxShapes& shapes, bool ignore_no_cut_port);

}  // namespace sheetnest
