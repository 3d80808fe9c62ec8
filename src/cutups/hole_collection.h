#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cutups/identify_holes.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {

class TCADNestDocument;
class TWyxNestPart;

/// Equal hole symbols, and what the user wants in their place.
class THoleReplaceInfo {
 public:
  explicit THoleReplaceInfo(std::shared_ptr<TBaseCircularHole> first);

  void AddOneHole(std::shared_ptr<TBaseCircularHole> hole) { FList.push_back(std::move(hole)); }
  [[nodiscard]] const std::vector<std::shared_ptr<TBaseCircularHole>>& GetList() const { return FList; }
  [[nodiscard]] int GetCount() const { return static_cast<int>(FList.size()); }
  [[nodiscard]] double GetOridiameter() const { return 2 * FList.front()->CalcOriRadius(); }
  [[nodiscard]] int GetLabelID() const { return FList.front()->GetHandle(); }

  bool IsReplace = true;
  double Diameter;
  std::string KeyWords;
  double ShrinkSize = 0;

 private:
  std::vector<std::shared_ptr<TBaseCircularHole>> FList;
};

struct TShowHoleShapes {
  std::vector<THoleReplaceInfo> HolesList;

  void Clear() { HolesList.clear(); }
  /// Joins the first group of equal holes, or begins one.
  void AddOneHole(std::shared_ptr<TBaseCircularHole> hole);
};

/// A contour with the curves that lie in it or are drawn across it.
struct THoleShapes {
  std::shared_ptr<TWyxCurve> FOutShape;
  TWyxCurveList FCurveList;

  void AddCurve(std::shared_ptr<TWyxCurve> curve);
};

/// Finds the hole symbols in the parts that a drawing's shapes define, in a part that lies in a hole of another too.
/// Contours are taken as the part definer closes and joins them. The drawing is not changed, and the shapes of each
/// hole are the drawing's own.
class TCircularHoles {
 public:
  TCircularHoles(TCADNestDocument& document, const TWyxShapeList& shapes);

  /// Without rules no hole is found.
  void SetIdentfyRules(std::vector<TIdentifyHoleRule> rules) { FRules = std::move(rules); }
  /// A drill text goes to the hole nearest to it, and is used up for later runs too. A hole that two texts are
  /// nearest to takes the nearer; a hole that no text is nearest to has none.
  void IdentifyHoles();
  [[nodiscard]] TShowHoleShapes& GetShowShapesInfo() { return FShowHoleShapes; }

 private:
  /// Keeps the text when it is a drill text.
  bool AddTextStr(const TWyxText& text);
  /// Adds the holes of one part. `drawn_shapes` answers the shapes of the drawing that curves of a part stand for.
  void GroupHoles(const TWyxCurveList& inner_curves,
                  const std::function<TWyxShapeList(const TWyxShapeList&)>& drawn_shapes,
                  std::vector<std::shared_ptr<TBaseCircularHole>>& holes) const;
  /// Gives the holes their drill texts, and drops those texts from the candidates.
  void CalcTextPosRelatioship(const std::vector<std::shared_ptr<TBaseCircularHole>>& holes);

  TWyxShapeList FShapes;
  std::shared_ptr<TCADNestDocument> FNestDoc;
  TShowHoleShapes FShowHoleShapes;
  std::vector<TIdentifyHoleRule> FRules;
  std::vector<std::shared_ptr<const TWyxText>> FTextList;
};

}  // namespace sheetnest
