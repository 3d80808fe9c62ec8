/*
 * Declares a point and a countersink, two shapes that keep a few numbers and derive outline,
 * drawing and bounds from them on request. Both can be made without arguments, which
 * `NewOfSameClass` needs before `AssignTo` or loading fills them in.
 */
#pragma once

#include "platform/kernel/shape.h"

namespace sheetnest {

/// A single pierce.
class TWyxPoint : public TWyxShape {
 public:
  explicit TWyxPoint(TPoint2D location = {}) : FLocation(location) {}

  void SetLocation(TPoint2D location);
  [[nodiscard]] TPoint2D GetStartPoint() const override { return FLocation; }
  // A point has no extent, yet it counts as meaningful at any tolerance.
  [[nodiscard]] bool IsTrivial(double /*tol*/) const override { return false; }

  [[nodiscard]] TVHPolygon GetShape() const override;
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
  TPoint2D FLocation;
};

/// A hole with a conical seat: the outer circle is the seat's rim, and the inner one is cut.
class TWyxCountersink : public TWyxShape {
 public:
  // The radii are taken as given, with no check of sign or order; by default both are zero.
  explicit TWyxCountersink(TPoint2D center = {}, double outer_radius = 0, double inner_radius = 0)
      : FCenter(center), FOuterRadius(outer_radius), FInnerRadius(inner_radius) {}

  /// The outer circle, then the inner one.
  [[nodiscard]] TVPolyline2DList GetPolyline2DList() const { return GetShape(); }
  // Lies on the inner circle, because that is the one that is cut.
  [[nodiscard]] TPoint2D GetStartPoint() const override;
  [[nodiscard]] bool GetIsClosed() const override { return true; }

  [[nodiscard]] TVHPolygon GetShape() const override;
  void Draw(TGeoGeometry& geometry, bool is_path) const override;
  /// The inner circle: the seat is material.
  void DrawFillPath(TGeoGeometry& geometry) const override { Draw(geometry, true); }
  // Returns this object after a conformal matrix, otherwise a new shape made from the inner
  // circle. Callers must go on with the result.
  std::shared_ptr<TWyxShape> TransformBy(const TMatrix2D& matrix) override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  [[nodiscard]] TRect2D CalcBoundBox() const override;

 private:
  TPoint2D FCenter;
  // Together with the centre these are the whole geometry; copying, saving and transforming must
  // handle all three.
  double FOuterRadius;
  double FInnerRadius;
};

}  // namespace sheetnest
