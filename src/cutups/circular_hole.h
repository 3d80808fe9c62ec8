#pragma once

#include <map>
#include <string>

#include "platform/kernel/curve.h"

namespace sheetnest {

// A hole that is drilled, not cut, is drawn as a symbol: a contour with a cross at its centre.

enum TShapeType {
  ostNull = 0,
  ostCircle = 1,
  ostTriangle = 2,
  ostSquare = 3,
  ostArc = 4,
  ostLine = 5,
  ostpolyline = 6,
  ostOther = 7
};
enum TCrosslineType { cltHCross = 0, cltTCross = 1, cltUnqualCross = 2 };

/// Triangles and squares are the equilateral ones, drawn as one closed polyline.
[[nodiscard]] TShapeType CheckOneCurve(const TWyxCurve& curve);

/// The curves inside a contour, by their kinds.
using TShapeTypeDic = std::map<TShapeType, TWyxCurveList>;

class TBaseCircularHole {
 public:
  virtual ~TBaseCircularHole() = default;

  void SetBaseInfo(std::shared_ptr<TWyxCurve> out_shape, TPoint2D center, TShapeType out_shape_type);
  /// A line is one of the cross; any other curve is an extra shape.
  void AddInnerShape(std::shared_ptr<TWyxCurve> curve);
  /// Whether the contour with these inner curves is a symbol of this class.
  [[nodiscard]] virtual bool CheckIdentifyHole(const TShapeTypeDic& inner_curves) = 0;
  /// The number of its class.
  [[nodiscard]] virtual int GetHandle() const { return -1; }

  [[nodiscard]] TPoint2D GetCenterPoint() const { return FCenterPoint; }
  /// Of the smallest circle around the contour, to a hundredth.
  [[nodiscard]] double CalcOriRadius() const;
  [[nodiscard]] double GetRecommentRadius() const { return FRecommentRadius; }
  /// The drill text that stands beside it.
  [[nodiscard]] const std::string& GetTextStr() const { return FTextString; }
  void SetTextStr(std::string text) { FTextString = std::move(text); }
  /// The contour, the cross and the extra shapes, as it was recognised on them.
  [[nodiscard]] TWyxShapeList GetSymbolCurves() const;
  /// What to take away when the symbol is replaced: the drawing's shapes that make it, once they are set, and
  /// otherwise the symbol curves.
  [[nodiscard]] TWyxShapeList GetAllShape() const { return FDrawingShapes.empty() ? GetSymbolCurves() : FDrawingShapes; }
  void SetDrawingShapes(TWyxShapeList shapes) { FDrawingShapes = std::move(shapes); }
  /// The same symbol of the same size with the same text, wherever it lies and however it is turned.
  [[nodiscard]] virtual bool Equal(const TBaseCircularHole& other) const;

 protected:
  [[nodiscard]] virtual double CalcRecommentRadius() const { return CalcOriRadius(); }
  [[nodiscard]] virtual bool CheckCrossLineEqual(const TBaseCircularHole& other) const;
  [[nodiscard]] virtual bool CheckExtShapesEqual(const TBaseCircularHole& other) const;
  [[nodiscard]] static int CheckCircleCount(const TShapeTypeDic& inner_curves);
  /// The contour is of that kind and holds no circle.
  [[nodiscard]] bool IsPlain(TShapeType type, const TShapeTypeDic& inner_curves) const;
  [[nodiscard]] TShapeType GetOutShapeType() const { return FOutShapeType; }
  [[nodiscard]] static const TWyxCurveList& ExtShapesOf(const TBaseCircularHole& hole) { return hole.FExtShapes; }

 private:
  std::shared_ptr<TWyxCurve> FOutShape;
  TShapeType FOutShapeType = ostNull;
  TPoint2D FCenterPoint;
  double FRecommentRadius = 0;
  TWyxCurveList FCrossLines;
  TWyxCurveList FExtShapes;
  TWyxShapeList FDrawingShapes;
  std::string FTextString;
};

class TCircleCircularHole : public TBaseCircularHole {
 public:
  [[nodiscard]] bool CheckIdentifyHole(const TShapeTypeDic& inner_curves) override {
    return IsPlain(ostCircle, inner_curves);
  }
  [[nodiscard]] int GetHandle() const override { return 0; }
};

/// Two concentric circles.
class TTwoCircleCircularHole : public TBaseCircularHole {
 public:
  [[nodiscard]] bool CheckIdentifyHole(const TShapeTypeDic& inner_curves) override;
  [[nodiscard]] int GetHandle() const override { return 1; }

 protected:
  [[nodiscard]] bool CheckExtShapesEqual(const TBaseCircularHole& other) const override;
};

class TTriangleCircularHole : public TBaseCircularHole {
 public:
  static constexpr double kDrillRadius = 8.75;

  [[nodiscard]] bool CheckIdentifyHole(const TShapeTypeDic& inner_curves) override {
    return IsPlain(ostTriangle, inner_curves);
  }
  [[nodiscard]] int GetHandle() const override { return 2; }

 protected:
  [[nodiscard]] double CalcRecommentRadius() const override { return kDrillRadius; }
};

class TSquareCircularHole : public TBaseCircularHole {
 public:
  static constexpr double kDrillRadius = 6.75;

  [[nodiscard]] bool CheckIdentifyHole(const TShapeTypeDic& inner_curves) override {
    return IsPlain(ostSquare, inner_curves);
  }
  [[nodiscard]] int GetHandle() const override { return 3; }

 protected:
  [[nodiscard]] double CalcRecommentRadius() const override { return kDrillRadius; }
};

}  // namespace sheetnest
