#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cutups/circular_hole.h"

namespace sheetnest {

/// Names a class of hole symbols to look for.
struct TIdentifyHoleRule {
  TShapeType FOutShapeType = ostNull;
  std::string FKeyWords;

  /// 0 a circle, 1 two circles, 2 a triangle, 3 a square; any other id gives a rule that finds nothing.
  [[nodiscard]] static TIdentifyHoleRule Create(int id);
};

using TCircularHoleDictionary = TClassDict<TBaseCircularHole>;

/// Decides whether one contour and the curves inside it form a hole symbol.
class TIdentifyHoles {
 public:
  /// The classes of symbols, by their key words.
  [[nodiscard]] static TCircularHoleDictionary& HolesDict();

  /// Starts with the rules for circles, double circles and triangles.
  TIdentifyHoles(const TWyxCurveList& inner_curves, std::shared_ptr<TWyxCurve> out_shape);

  void AddRule(TIdentifyHoleRule rule) { FIdentifyHoleRules.push_back(std::move(rule)); }
  /// Replaces the rules.
  void AddRules(std::vector<TIdentifyHoleRule> rules) { FIdentifyHoleRules = std::move(rules); }
  /// The hole of the first rule that fits, or null.
  [[nodiscard]] std::shared_ptr<TBaseCircularHole> IdentifyHole() const;
  [[nodiscard]] static TRect2D::TRelation CheckShapeRelationship(const TWyxCurve& a, const TWyxCurve& b);

 private:
  /// The first two lines that cross squarely at the centre; none when there are no such.
  [[nodiscard]] TWyxCurveList CheckCrossLine() const;

  TShapeTypeDic FShapeTypeDic;
  std::shared_ptr<TWyxCurve> FOutShape;
  TShapeType FOutShapeType;
  TPoint2D FCenterPoint;
  std::vector<TIdentifyHoleRule> FIdentifyHoleRules;
};

void RegisterHoleClasses();

}  // namespace sheetnest
