/*
 * Sorts curves into shape kinds and uses these to recognise drill symbols and to compare them.
 * `CheckOneCurve` supplies the kind that `AddInnerShape` files a curve by, as cross line or extra
 * shape. `SetBaseInfo` has to come before `CheckIdentifyHole`, which tests the stored contour
 * kind, centre and radius. `Equal` then compares two holes through virtual checks on the lists
 * filled that way.
 */
#include "cutups/circular_hole.h"

#include <algorithm>
#include <typeinfo>

#include "platform/algorithms/convex_hull.h"
#include "platform/base/text.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr double kTriangleSideTolerance = 0.01;
constexpr double kSquareAngleTolerance = 0.0001;
constexpr int kRadiusDecimals = 2;

// Each side is held against the first one only, so two others may differ by up to twice the
// tolerance: 10, 10.009 and 9.991 pass at 0.01.
bool HasEqualSides(const TLABPolyline& path, double tol) {
  return std::ranges::all_of(
      path, [&](const TLABSegline& side) { return FloatEquals(side.CurveLength(), path.front().CurveLength(), tol); });
}

// Equal sides alone would let a rhombus through; its turns alternate, say 60 and 120 degrees,
// while a square turns by 90 at every vertex.
bool HasEqualCorners(const TLABPolyline& path) {
  const auto turn_at = [&](int vertex) { return path.RightDeriv(vertex).AngleFrom(path.LeftDeriv(vertex)); };
  for (int vertex = 1; vertex < std::ssize(path); ++vertex) {
    if (!FloatEquals(turn_at(vertex), turn_at(0), kSquareAngleTolerance)) return false;
  }
  return true;
}

TShapeType CheckPolyLine(const TLABPolyline& path) {
  if (!std::ranges::all_of(path, &TLABSegline::IsLine)) return ostOther;
  if (!path.IsClosed()) return path.size() == 1 ? ostLine : ostpolyline;
  if (path.size() == 3 && HasEqualSides(path, kTriangleSideTolerance)) return ostTriangle;
  if (path.size() == 4 && HasEqualSides(path, kCoincidence) && HasEqualCorners(path)) return ostSquare;
  return ostOther;
}

/// Whether the curves pair off by a measure, in any order.
template <class Measure>
bool MatchOneToOne(const TWyxCurveList& a, const TWyxCurveList& b, Measure measure) {
  // Lists of different lengths never match, because both ends are passed. Lengths 5, 8 match 8, 5.
  return std::is_permutation(a.begin(), a.end(), b.begin(), b.end(), [&](const auto& one, const auto& other) {
    return FloatEquals(measure(*one), measure(*other));
  });
}

}  // namespace

// A polyline of one straight open segment also counts as a line, so it can serve as part of a
// cross.
TShapeType CheckOneCurve(const TWyxCurve& curve) {
  if (As<TWyxCircle>(curve)) return ostCircle;
  if (As<TWyxArc>(curve)) return ostArc;
  if (As<TWyxLine>(curve)) return ostLine;
  return As<TWyxLwPolyline>(curve) ? CheckPolyLine(curve.GetPath()) : ostOther;
}

void TBaseCircularHole::SetBaseInfo(std::shared_ptr<TWyxCurve> out_shape, TPoint2D center, TShapeType out_shape_type) {
  FOutShape = std::move(out_shape);
  FCenterPoint = center;
  FOutShapeType = out_shape_type;
  // Runs after the contour is stored, since the base calculation measures it. A radius that is
  // already positive is kept on a later call.
  if (FRecommentRadius <= 0) FRecommentRadius = CalcRecommentRadius();
}

void TBaseCircularHole::AddInnerShape(std::shared_ptr<TWyxCurve> curve) {
  TWyxCurveList& list = CheckOneCurve(*curve) == ostLine ? FCrossLines : FExtShapes;
  list.push_back(std::move(curve));
}

double TBaseCircularHole::CalcOriRadius() const {
  if (const auto* circle = As<TWyxCircle>(FOutShape)) return RoundTo(circle->GetRadius(), kRadiusDecimals);
  const TVHPolygon polylines = FOutShape ? FOutShape->GetShape() : TVHPolygon();
  // Other contours are measured by the smallest circle around their first polyline; without a
  // contour or polyline the radius is 0.
  return polylines.empty() ? 0 : RoundTo(TPointsBasicAlgo::FindMinCircle(polylines.front()).Radius, kRadiusDecimals);
}

TWyxShapeList TBaseCircularHole::GetSymbolCurves() const {
  TWyxShapeList shapes;
  if (FOutShape) shapes.push_back(FOutShape);
  shapes.insert(shapes.end(), FCrossLines.begin(), FCrossLines.end());
  shapes.insert(shapes.end(), FExtShapes.begin(), FExtShapes.end());
  return shapes;
}

bool TBaseCircularHole::Equal(const TBaseCircularHole& other) const {
  // The exact class is compared first, so holes of different classes differ even when their curves
  // agree.
  return typeid(*this) == typeid(other) && SameText(FTextString, other.FTextString) &&
         FloatEquals(CalcOriRadius(), other.CalcOriRadius()) && CheckCrossLineEqual(other) &&
         CheckExtShapesEqual(other);
}

bool TBaseCircularHole::CheckCrossLineEqual(const TBaseCircularHole& other) const {
  return MatchOneToOne(FCrossLines, other.FCrossLines, [](const TWyxCurve& line) { return line.GetCurveLength(); });
}

bool TBaseCircularHole::CheckExtShapesEqual(const TBaseCircularHole& other) const {
  // Only the number is compared here; a class for which sizes matter overrides this.
  return FExtShapes.size() == other.FExtShapes.size();
}

int TBaseCircularHole::CheckCircleCount(const TShapeTypeDic& inner_curves) {
  return inner_curves.contains(ostCircle) ? static_cast<int>(inner_curves.at(ostCircle).size()) : 0;
}

bool TBaseCircularHole::IsPlain(TShapeType type, const TShapeTypeDic& inner_curves) const {
  return FOutShapeType == type && CheckCircleCount(inner_curves) == 0;
}

bool TTwoCircleCircularHole::CheckIdentifyHole(const TShapeTypeDic& inner_curves) {
  if (GetOutShapeType() != ostCircle || CheckCircleCount(inner_curves) != 1) return false;
  auto& inner = Cast<TWyxCircle>(inner_curves.at(ostCircle).front());
  if (!inner.GetCenterPoint().Equals(GetCenterPoint()) || inner.GetRadius() > GetRecommentRadius()) return false;
  // Success also stores the inner circle, so a repeated call would add it again.
  AddInnerShape(Share(inner));
  return true;
}

bool TTwoCircleCircularHole::CheckExtShapesEqual(const TBaseCircularHole& other) const {
  return MatchOneToOne(ExtShapesOf(*this), ExtShapesOf(other), [](const TWyxCurve& curve) {
    const auto* circle = As<TWyxCircle>(curve);
    // Curves other than circles measure 0 and so pair only with one another or with a circle of
    // practically no radius.
    return circle ? circle->GetRadius() : 0.0;
  });
}

}  // namespace sheetnest
