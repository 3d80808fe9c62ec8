#pragma once

#include "cutups/special_cutup_path.h"

namespace sheetnest {

/// A circle at the part, crossed by a line to the plate.
class TOneCircleCutupPath : public TSpecialCutupPath {
 public:
  using TSpecialCutupPath::TSpecialCutupPath;

  [[nodiscard]] std::string ClassName() const override { return "TOneCircleCutupPath"; }
  void SetCutupLine(const std::shared_ptr<TWyxCurve>& line, bool is_start) override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  void CalcPath() override;
};

/// A straight cut from each end. The cut comes back to a part along an arc or, with an over-cut, in its own kerf.
class TTwoLineCutupPath : public TOneCircleCutupPath {
 public:
  using TOneCircleCutupPath::TOneCircleCutupPath;

  [[nodiscard]] std::string ClassName() const override { return "TTwoLineCutupPath"; }
  [[nodiscard]] TWyxCurveList ConnectPaths(const TWyxCurve& contour) override;

 protected:
  void CalcPath() override;

 private:
  /// A single line to the plate is cut from the part, all the way.
  [[nodiscard]] bool IsOneLineToPlate() const;
  /// The line that is cut from the end's contact point.
  [[nodiscard]] TLine2D CutLineAt(int end) const;
  [[nodiscard]] std::shared_ptr<TWyxCurve> OutAndBackAt(int end) const;
  [[nodiscard]] TWyxCurveList CalcConnectPaths(const TWyxCurve& contour);
  [[nodiscard]] TWyxCurveList SplitCurveAtPos(const TWyxCurve& contour, int end) const;
};

/// The part that is cut first opens a small circle in the scrap, from which the later one begins without a pierce.
/// Beside the plate the cut comes in from the edge. It has no curves but those of an export.
class TBorrowEdgePierceCutupPath : public TTwoLineCutupPath {
 public:
  using TTwoLineCutupPath::TTwoLineCutupPath;

  [[nodiscard]] std::string ClassName() const override { return "TBorrowEdgePierceCutupPath"; }
  [[nodiscard]] TWyxCurveList ConnectPaths(const TWyxCurve& contour) override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  void CalcPath() override {}

 private:
  [[nodiscard]] TWyxCurveList GenerateBeforePartCutupPath(const TWyxCurve& contour,
                                                          const TSpecialShapeParam& position) const;
  [[nodiscard]] static TWyxCurveList GenerateAfterPartCutupPath(const TWyxCurve& contour,
                                                                const TSpecialShapeParam& position);
  [[nodiscard]] TWyxCurveList GeneratePlateCutupPath(const TWyxCurve& contour) const;
};

}  // namespace sheetnest
