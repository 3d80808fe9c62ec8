#pragma once

#include <string>

#include "platform/kernel/shape.h"

namespace sheetnest {

/// Text whose first line begins at a point on its base line. Its extent and its strokes come from fixed metrics, not
/// from a font.
class TWyxText : public TWyxShape {
 public:
  /// From one base line to the next, in text heights.
  static constexpr double kLinePitch = 1.5;

  explicit TWyxText(std::string text = {}, TPoint2D position = {}, double height = 10)
      : FText(std::move(text)), FPosition(position), FHeight(height) {}

  [[nodiscard]] const std::string& GetText() const { return FText; }
  /// Without the white space at both ends.
  [[nodiscard]] std::string GetValidText() const;
  [[nodiscard]] double GetTextHeight() const { return FHeight; }
  void SetTextHeight(double height);
  /// The direction in which the letters advance, in degrees. Mirrored letters stand on the right of it.
  [[nodiscard]] double GetTextRotation() const;
  [[nodiscard]] bool IsMirrored() const { return FMirrored; }
  [[nodiscard]] const std::string& GetFontName() const { return FFontName; }
  void SetFontName(std::string name);
  /// The lines of one label share a group text and number.
  [[nodiscard]] const std::string& GetGroupText() const { return FGroupText; }
  [[nodiscard]] int GetGroupNumber() const { return FGroupNumber; }
  void SetGroup(std::string text, int number);
  /// The turned box around the letters.
  [[nodiscard]] TVPolyline2D GetConvexHull() const;

  [[nodiscard]] TPoint2D GetStartPoint() const override { return FPosition; }
  [[nodiscard]] bool IsTrivial(double tol) const override;
  [[nodiscard]] std::string ToString(int info_type) const override;
  [[nodiscard]] TVHPolygon GetShape() const override;
  /// The strokes that mark it, by the same metrics that give its extent.
  void Draw(TGeoGeometry& geometry, bool is_path) const override;
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  [[nodiscard]] TRect2D CalcBoundBox() const override;

 private:
  template <class Self, class Filer>
  static void File(Self& self, const Filer& file);
  /// From an upright text of height 1 at the origin to this one.
  [[nodiscard]] TMatrix2D UnitPlacement() const;

  std::string FText;
  TPoint2D FPosition;
  double FHeight;
  double FRotation = 0;
  bool FMirrored = false;
  std::string FFontName;
  std::string FGroupText;
  int FGroupNumber = 0;
};

}  // namespace sheetnest
