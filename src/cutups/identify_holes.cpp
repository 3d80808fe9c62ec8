/*
 * Recognises a hole symbol as a contour with two lines that cross at right angles at its centre.
 * The constructor sorts the inner curves by shape type and fixes the centre; IdentifyHole then
 * looks for the cross and offers it to the class of each rule in turn until one accepts.
 * RegisterHoleClasses has to fill the dictionary first, since the classes are created from it by
 * key word.
 */
#include "cutups/identify_holes.h"

#include <algorithm>

#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

// Also how near a line of a triangle's cross must pass the centre.
constexpr double kShortestCrossLine = 0.0001;

TPoint2D GetCenterPoint(const TWyxCurve& contour) {
  if (const auto* circle = As<TWyxCircle>(contour)) return circle->GetCenterPoint();
  // The mean of the corners, not the middle of the box: a triangle (0,0), (6,0), (0,3) has its
  // centre at (2,1), its box at (3,1.5).
  if (!As<TWyxLwPolyline>(contour) || contour.GetPath().empty()) return contour.GetBoundBox().Center();
  // Taken from the segments, so that a closing vertex that repeats the first does not count twice.
  TPoint2D sum;
  for (const TLABSegline& side : contour.GetPath()) sum += side.StartPoint();
  return sum / contour.GetEndParam();
}

TLine2D ChordOf(const TWyxCurve& line) { return {line.GetStartPoint(), line.GetEndPoint()}; }

// Unit vectors keep the tolerance independent of the lines' lengths. Neither chord may have length
// zero, which CheckCrossLine sees to.
bool ArePerpendicular(const TWyxCurve& a, const TWyxCurve& b) {
  return FloatEquals(ChordOf(a).Vector().Normal().DotMul(ChordOf(b).Vector().Normal()), 0);
}

}  // namespace

// The key words must match those in RegisterHoleClasses, or the rule finds no class.
TIdentifyHoleRule TIdentifyHoleRule::Create(int id) {
  switch (id) {
    case 0:
      return {ostCircle, "CircleHole"};
    case 1:
      return {ostCircle, "TwoCircleHole"};
    case 2:
      return {ostTriangle, "TriangleHole"};
    case 3:
      return {ostSquare, "SquareHole"};
    default:
      return {};
  }
}

TCircularHoleDictionary& TIdentifyHoles::HolesDict() {
  static TCircularHoleDictionary classes;
  return classes;
}

// `out_shape` must not be null. FOutShape has to stay declared before the type and the centre, as
// both are calculated from it.
TIdentifyHoles::TIdentifyHoles(const TWyxCurveList& inner_curves, std::shared_ptr<TWyxCurve> out_shape)
    : FOutShape(std::move(out_shape)),
      FOutShapeType(CheckOneCurve(*FOutShape)),
      FCenterPoint(GetCenterPoint(*FOutShape)),
      FIdentifyHoleRules{TIdentifyHoleRule::Create(0), TIdentifyHoleRule::Create(1), TIdentifyHoleRule::Create(2)} {
  for (const auto& curve : inner_curves) FShapeTypeDic[CheckOneCurve(*curve)].push_back(curve);
}

TWyxCurveList TIdentifyHoles::CheckCrossLine() const {
  if (!FShapeTypeDic.contains(ostLine)) return {};
  TWyxCurveList central;
  std::ranges::copy_if(FShapeTypeDic.at(ostLine), std::back_inserter(central), [this](const auto& curve) {
    const TLine2D line = ChordOf(*curve);
    if (line.Length() < kShortestCrossLine) return false;
    // A triangle's centre does not halve its height.
    return FOutShapeType == ostTriangle ? line.IsOn(FCenterPoint, kShortestCrossLine)
                                        : line.EvalPoint(0.5).Equals(FCenterPoint);
  });
  for (auto first = central.begin(); first != central.end(); ++first) {
    for (auto second = std::next(first); second != central.end(); ++second) {
      if (ArePerpendicular(**first, **second)) return {*first, *second};
    }
  }
  return {};
}

std::shared_ptr<TBaseCircularHole> TIdentifyHoles::IdentifyHole() const {
  const TWyxCurveList cross = CheckCrossLine();
  if (cross.empty()) return nullptr;
  // The order of the rules decides between classes that would both accept the symbol.
  for (const TIdentifyHoleRule& rule : FIdentifyHoleRules) {
    auto hole = HolesDict().Create(rule.FKeyWords);
    if (!hole) continue;
    hole->SetBaseInfo(FOutShape, FCenterPoint, FOutShapeType);
    for (const auto& line : cross) hole->AddInnerShape(line);
    if (hole->CheckIdentifyHole(FShapeTypeDic)) return hole;
  }
  return nullptr;
}

// Compares the bounding boxes only, so curves whose boxes overlap need not touch.
TRect2D::TRelation TIdentifyHoles::CheckShapeRelationship(const TWyxCurve& a, const TWyxCurve& b) {
  return a.GetBoundBox().RelationWithRect(b.GetBoundBox());
}

void RegisterHoleClasses() {
  TCircularHoleDictionary& classes = TIdentifyHoles::HolesDict();
  RegisterClass<TTriangleCircularHole>(classes, "TriangleHole");
  RegisterClass<TSquareCircularHole>(classes, "SquareHole");
  RegisterClass<TCircleCircularHole>(classes, "CircleHole");
  RegisterClass<TTwoCircleCircularHole>(classes, "TwoCircleHole");
}

}  // namespace sheetnest
