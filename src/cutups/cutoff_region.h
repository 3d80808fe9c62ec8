#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/curve.h"
#include "platform/kernel/portion.h"

namespace sheetnest {

/// A piece of a sheet on one side of a cut-off, with the lines that bound it and the shapes that lie in it.
class TCutoffRegion {
 public:
  /// Replaces the polygon and appends the shapes.
  void AddCutoffRegion(TVHPolygon region, const TWyxShapeList& parts, TWyxDocPortion* sheet);
  [[nodiscard]] const TVHPolygon& GetRegion() const { return FRegion; }
  [[nodiscard]] TWyxDocPortion* GetNestResult() const { return FResult.Get(); }
  void SetNestResult(TWyxDocPortion* sheet) { FResult = sheet; }
  [[nodiscard]] TPoint2D GetTran() const { return FTran; }
  void SetTran(TPoint2D translation) { FTran = translation; }

  [[nodiscard]] const TWyxCurveList& GetCutoffLines() const { return FCutoffLines; }
  /// Nothing for null.
  void AddCutoffLine(std::shared_ptr<TWyxCurve> line);
  void AddCutOffLines(const TWyxCurveList& lines);
  void InsertCutoffLine(std::shared_ptr<TWyxCurve> line, int index);

  /// Its parts and cut-up lines; in path-edit mode still those of nest mode.
  [[nodiscard]] TWyxShapeList GetParts() const;
  /// Their cut-order nodes, each once.
  [[nodiscard]] std::vector<TGsNode*> GetPartsNodeList() const;
  /// Takes a shape whose centre lies in the region. With `is_need_sort` it is then cut just before the first line.
  bool AddCutupShape(TWyxShape& shape, bool is_need_sort);

  [[nodiscard]] bool IsErased() const { return FErased; }
  // Its lines go and come with it.
  void Erase();
  void Restore();

  /// Handles are looked up among the shapes of the sheet, which must be set first.
  void LoadFromXmlNode(TXmlNode node);
  void SaveToXmlNode(TXmlNode node) const;

 private:
  /// A shape, or the handle of one that the sheet's memento has yet to bring.
  struct TMember {
    std::shared_ptr<TWyxShape> Shape;
    int Handle = 0;
  };

  [[nodiscard]] TWyxShape* ShapeOnSheet(int handle) const;

  TVHPolygon FRegion;
  TWyxCurveList FCutoffLines;
  TPoint2D FTran;
  std::vector<TMember> FParts;
  TLink<TWyxDocPortion> FResult;
  bool FErased = false;
};

/// The cut-offs of one sheet, in order. Each has a first region, the piece that it cuts off, and a last region, what is
/// then left of the sheet. Regions are erased but never removed, so pointers to them stay valid.
class TCutoffLineManager {
 public:
  [[nodiscard]] TWyxDocPortion* GetNestResult() const { return FNestResult.Get(); }
  void SetNestResult(TWyxDocPortion* sheet) { FNestResult = sheet; }

  /// The last region may be null.
  TCutoffRegion& AddCutoffRegion(std::unique_ptr<TCutoffRegion> first, std::unique_ptr<TCutoffRegion> last);
  /// Gives each shape to the first of `GetCutoffRegion` that it lies in.
  void AddCutupLines(const TWyxShapeList& shapes);
  /// Erases it when it is one of the first regions.
  void DeleteCutoffRegion(TCutoffRegion& region);
  /// Erases the live first regions and answers them.
  std::vector<TCutoffRegion*> ClearRegion();

  [[nodiscard]] bool HasCutOffRegions() const { return !GetCutoffRegionWithOutLast().empty(); }
  /// The live first regions.
  [[nodiscard]] std::vector<TCutoffRegion*> GetCutoffRegionWithOutLast() const;
  /// What the last live cut-off leaves, or null.
  [[nodiscard]] TCutoffRegion* GetLastRegion() const;
  /// Both together: all the pieces of the sheet.
  [[nodiscard]] std::vector<TCutoffRegion*> GetCutoffRegion() const;
  /// The live lines of the live first regions, each once.
  [[nodiscard]] TWyxCurveList CutoffLines() const;

  /// Appends; a null node holds nothing.
  void LoadFromXmlNode(TXmlNode node);
  void SaveToXmlNode(TXmlNode node) const;

 private:
  struct TCutoff {
    std::unique_ptr<TCutoffRegion> First;
    std::unique_ptr<TCutoffRegion> Last;
  };

  std::vector<TCutoff> FCutoffs;
  TLink<TWyxDocPortion> FNestResult;
};

}  // namespace sheetnest
