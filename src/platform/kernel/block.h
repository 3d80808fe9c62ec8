#pragma once

#include <memory>
#include <string_view>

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
  std::shared_ptr<TWyxCurve> FOutlineB;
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

  /// Also binds the inserts inside its blocks to the blocks that they name.
  void LoadFromXmlNode(TXmlNode node) override;
};

/// The live closed curve of the largest area, or null.
[[nodiscard]] TWyxCurve* FindMaxAreaCurve(const TWyxShapes& shapes, bool ignore_no_cut_port);

}  // namespace sheetnest
