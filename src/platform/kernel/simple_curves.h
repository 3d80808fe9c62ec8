/*
 * Declares a line, an arc and a circle as curves that store their exact geometry and supply the
 * base class with hooks for it. BuildPath turns the stored fields into a path, while
 * TransformGeometry and ReverseGeometry change those fields in place. The line and the arc have
 * setters that replace the geometry as a whole; the circle has none, so after construction its
 * fields change through copying, loading and the two hooks.
 */
#pragma once

#include "platform/kernel/curve.h"

namespace sheetnest {

class TWyxLine : public TWyxCurve {
 public:
  // The default argument also serves NewOfSameClass, which creates a line without giving it any
  // geometry.
  explicit TWyxLine(const TLine2D& line = {}) : FLine(line) {}
  TWyxLine(TPoint2D start, TPoint2D end) : FLine{start, end} {}

  [[nodiscard]] const TLine2D& GetLine() const { return FLine; }
  void SetLine(const TLine2D& line);

  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  [[nodiscard]] TLABPolyline BuildPath() const override;
  bool TransformGeometry(const TMatrix2D& matrix) override;
  void ReverseGeometry() override;

 private:
  TLine2D FLine;
};

class TWyxArc : public TWyxCurve {
 public:
  explicit TWyxArc(const TArc2D& arc = {}) : FArc(arc) {}

  [[nodiscard]] const TArc2D& ToArc2D() const { return FArc; }
  void SetArc(const TArc2D& arc);

  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  [[nodiscard]] TLABPolyline BuildPath() const override;
  // False means that the matrix would not keep the arc circular. FArc is then unchanged, and the
  // caller has to represent the result in another way.
  bool TransformGeometry(const TMatrix2D& matrix) override;
  void ReverseGeometry() override;

 private:
  TArc2D FArc;
};

/// Its parameter 0 turns with it, so a parameter names the same place on every copy.
class TWyxCircle : public TWyxCurve {
 public:
  explicit TWyxCircle(const TCircle2D& circle = {}, double seam_angle = 0) : FCircle(circle), FSeamAngle(seam_angle) {}
  // The seam lies at angle 0, and the direction is the default of TCircle2D.
  TWyxCircle(TPoint2D center, double radius) : FCircle{center, radius} {}

  [[nodiscard]] const TCircle2D& ToCircle2D() const { return FCircle; }
  [[nodiscard]] TPoint2D GetCenterPoint() const { return FCircle.Center; }
  [[nodiscard]] double GetRadius() const { return FCircle.Radius; }

  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  [[nodiscard]] TLABPolyline BuildPath() const override;
  bool TransformGeometry(const TMatrix2D& matrix) override;
  void ReverseGeometry() override;

 private:
  TCircle2D FCircle;
  // The angle about the centre at which the closed path starts and ends. It has to turn with
  // FCircle under a matrix, or parameter 0 would slip to another place.
  double FSeamAngle = 0;
};

}  // namespace sheetnest
