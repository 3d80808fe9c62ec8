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
  /// Whether the shape is one of its lines and the live label cuts it instead; such a line stays erased.
  [[nodiscard]] bool IsCutByLabel(const TWyxShape& shape) const;
  /// Whether the shape is a label that a later one replaced or that was dropped. It holds copies of the lines, which
  /// are cut by themselves or by the newer label, so it stays erased.
  [[nodiscard]] bool IsFormerLabel(const TWyxShape& shape) const;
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
  /// Erases a live label and brings back the lines that it stood for.
  void HideLabel();
  void LoadLines(TXmlNode node, TWyxShapes& sheet_shapes);
  void AddHiddenLine(std::shared_ptr<TWyxCurve> line, TWyxShapes& sheet_shapes);

  std::string FUUID;
  std::shared_ptr<TWyxLwPolyline> FRemnantBoundShape;
  TWyxCurveList FRemnantList;
  std::shared_ptr<TWyxInsert> FRemnantInsert;
  std::vector<std::weak_ptr<TWyxInsert>> FFormerLabels;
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
  /// Whether bringing the erased shape back would cut a remnant line twice: a line that the live label cuts, the
  /// label of an erased region, whose lines are cut by themselves, or a label that a later one replaced or dropped.
  [[nodiscard]] bool WouldCutTwice(const TWyxShape& shape) const;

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
