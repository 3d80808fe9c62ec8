/*
 * Declares a curve whose geometry is the stored chain itself, so `BuildPath` has nothing to
 * compute and the overrides mainly pass the chain on.
 */
#pragma once

#include "platform/kernel/curve.h"

namespace sheetnest {

/// A chain that may hold Bezier segments. Its lines and arcs stay exact.
class TWyxPolyBezier : public TWyxCurve {
 public:
  explicit TWyxPolyBezier(TLABPolyline segments = {}) : FSegments(std::move(segments)) {}

  void SetSegments(TLABPolyline segments);
  // May alter the last segment to close a tiny gap exactly; false means the chain is open and was
  // left alone.
  bool CheckClosed() override;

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
  TLABPolyline FSegments;
};

}  // namespace sheetnest
