#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/block.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {

/// Why a remnant line or label cannot be brought back: the other one cuts the line already.
inline constexpr char kCutTwiceMessage[] = "The remnant line is cut already.";

/// A region of a sheet that is kept as stock: its boundary, the lines that cut it off and perhaps a label.
/// A label is an insert that holds the text and copies of the lines; while it is live the lines themselves are erased.
class TRemnantPlateBound : public TWyxObject {
 public:
  TRemnantPlateBound();

  /// A GUID without its braces.
  [[nodiscard]] const std::string& GetUUID() const { return FUUID; }
  void CreateUUID();
  /// The sheet among whose shapes the lines and the label lie.
  [[nodiscard]] TWyxTask* GetParentTask() const { return FParent.Get(); }
  void SetParentTask(TWyxTask* sheet) { FParent = sheet; }

  void InitBoundShape(const TVPolyline2D& bound);
  // Without a boundary the box is invalid and the polygon empty.
  [[nodiscard]] TRect2D GetBoundBox() const;
  [[nodiscard]] TVHPolygon GetBoundShape() const;

  void AddRemnantLine(std::shared_ptr<TWyxCurve> line) { FRemnantList.push_back(std::move(line)); }
  [[nodiscard]] const TWyxCurveList& GetRemnantList() const { return FRemnantList; }
  [[nodiscard]] TPoint2D GetRemnantStartPt() const;
  /// The direction in which the first line sets out, in degrees.
  [[nodiscard]] double CalcRemnantAngle() const;

  /// Replaces the label, or drops it for a null text. The caller adds the answer to the sheet's shapes; a region
  /// without lines gets no label and answers null.
  std::shared_ptr<TWyxInsert> AddRemnantText(const TWyxText* text, TCADDocument& document);
  [[nodiscard]] TWyxInsert* GetRemnantInsert() const { return FRemnantInsert.get(); }
  /// The text of the live label, or null.
  [[nodiscard]] TWyxText* GetRemnantText() const;
  [[nodiscard]] std::string GetRemnantName() const;

  /// Whether the shape is one of its lines or its label.
  [[nodiscard]] bool isIn(const TWyxShape& shape) const;
  /// Whether a line is cut: by itself while it is live, or by a live label that holds a copy of it, the present one
  /// or one that a later one replaced or that was dropped.
  [[nodiscard]] bool IsLineCut(const TWyxCurve& line) const;
  /// Whether bringing back the erased shape, one of its lines or of its labels, would cut a line that is cut already.
  [[nodiscard]] bool WouldCutTwice(const TWyxShape& shape) const;
  /// A label that a later one replaced, brought back, is the present label again.
  void LabelRestored(const TWyxShape& shape);
  /// Whether what cuts it off has gone from the sheet.
  [[nodiscard]] bool GetShapeErase() const;
  /// Writes the boundary and the label text as a ".rmvt" drawing. False without a boundary and when saving fails.
  [[nodiscard]] bool SavePlateBound(const std::string& path) const;

  void Erase() override;
  void Restore() override;
  /// Copies of the lines and the label join the destination's sheet.
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override { return "RemnantPlateBound"; }
  /// Lines and label are found only when the sheet is set.
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override { return New<TRemnantPlateBound>(); }

 private:
  [[nodiscard]] bool HasLiveLabel() const { return FRemnantInsert && FRemnantInsert->IsLive(); }
  /// Whether the live label holds a copy of the line.
  [[nodiscard]] bool IsHeldByLabel(const TWyxCurve& line) const;
  /// A label and the lines of which it holds copies.
  struct TLabel {
    std::weak_ptr<TWyxInsert> Insert;
    std::vector<const TWyxCurve*> Lines;
  };

  /// Erases a live label and brings back the lines that it stood for.
  void HideLabel();
  /// Brings back every erased line that nothing else cuts.
  void RestoreLines();
  [[nodiscard]] std::vector<TLabel>::const_iterator FindFormerLabel(const TWyxShape& shape) const;
  /// The lines of which the label holds copies; none for a shape that is not one of its labels.
  [[nodiscard]] const std::vector<const TWyxCurve*>* LinesOfLabel(const TWyxShape& shape) const;
  void LoadLines(TXmlNode node, TWyxShapes& sheet_shapes);
  /// Puts a line read in full on the sheet, erased; with a label, `is_held` tells whether the label holds a copy of it.
  void AddHiddenLine(std::shared_ptr<TWyxCurve> line, TWyxShapes& sheet_shapes, bool is_held);

  std::string FUUID;
  std::shared_ptr<TWyxLwPolyline> FRemnantBoundShape;
  TWyxCurveList FRemnantList;
  std::shared_ptr<TWyxInsert> FRemnantInsert;
  std::vector<const TWyxCurve*> FLabelLines;
  std::vector<TLabel> FFormerLabels;
  TLink<TWyxTask> FParent;
};

/// The remnant regions of one sheet.
class TRemnantPlateManager : public TWyxDictionary {
 public:
  [[nodiscard]] TWyxTask* GetParentTask() const { return FParent.Get(); }
  void SetParentTask(TWyxTask* sheet) { FParent = sheet; }

  TRemnantPlateBound& AddRemnantPlateBound();
  [[nodiscard]] TRemnantPlateBound& GetRemnantPlateBound(int index) const;
  /// The first live region that the shape belongs to, or null.
  [[nodiscard]] TRemnantPlateBound* IsInRemnantPlateBound(const TWyxShape& shape) const;
  /// Erases every live region.
  void EraseShapes();
  /// Whether bringing the erased shape back would cut a remnant line twice, in a live region or in an erased one.
  [[nodiscard]] bool WouldCutTwice(const TWyxShape& shape) const;
  /// Tells every region that the shape is on the sheet, perhaps again: a replaced label back is the present one.
  void ShapeRestored(const TWyxShape& shape);

  /// The outlines of the nested parts, kept for the host.
  [[nodiscard]] const TVHPolygonList& GetNestedShapeBound() const { return FNestedShapeBound; }
  void AddNestedShapeBounds(TVHPolygonList bounds) { FNestedShapeBound = std::move(bounds); }

  int Add(std::shared_ptr<TWyxObject> item) override;
  void Clear() override;
  void AssignTo(TWyxObject& dest) const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override { return New<TRemnantPlateManager>(); }

 private:
  TVHPolygonList FNestedShapeBound;
  TLink<TWyxTask> FParent;
};

}  // namespace sheetnest
