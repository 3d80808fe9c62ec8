#pragma once

#include <vector>

#include "platform/kernel/curve.h"

namespace sheetnest {

struct TLwVertex {
  TPoint2D Point;
  double Bulge = 0;  ///< Of the segment that begins here.

  bool operator==(const TLwVertex&) const = default;
};

/// Lines and arcs through a list of vertices. With the closed flag a last segment returns to the first vertex.
class TWyxLwPolyline : public TWyxCurve {
 public:
  TWyxLwPolyline() = default;
  // These three set the closed flag when the ends meet. Bezier segments become arcs.
  explicit TWyxLwPolyline(const TVPolyline2D& points);
  explicit TWyxLwPolyline(const TLABPolyline& path);
  /// Counter-clockwise from the lower left corner.
  explicit TWyxLwPolyline(const TRect2D& rect);

  [[nodiscard]] const std::vector<TLwVertex>& GetVertices() const { return FVertices; }
  /// With `closed`, a last vertex that repeats the first is dropped.
  void SetVertices(std::vector<TLwVertex> vertices, bool closed);
  [[nodiscard]] bool GetClosedFlag() const { return FClosed; }
  [[nodiscard]] int GetPointCount() const { return static_cast<int>(FVertices.size()); }
  [[nodiscard]] int GetSemgentCount() const { return static_cast<int>(GetPath().size()); }
  [[nodiscard]] bool IsCircle() const { return GetPath().IsCircle(); }

  /// Drops a last vertex that repeats the first, and sets the closed flag.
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
  void AppendPath(const TLABPolyline& path);
  bool CloseIfEndsMeet();

  std::vector<TLwVertex> FVertices;
  bool FClosed = false;
};

}  // namespace sheetnest
