#include "cutups/hole_collection.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>

#include "containers/rtree.h"
#include "definition/part_definer.h"
#include "model/document/nest_document.h"
#include "model/parts/nest_part.h"
#include "platform/kernel/shape_tree.h"

namespace sheetnest {
namespace {

constexpr std::string_view kDrillCharacter = "钻";
constexpr double kOnContour = 0.1;

bool BelongsTo(const TWyxCurve& open, const TWyxCurve& contour) {
  const TPoint2D start = open.GetStartPoint();
  const TPoint2D end = open.GetEndPoint();
  if (contour.IsIn(start, kOnContour) && contour.IsIn(end, kOnContour)) return true;
  return contour.IsOn(start, kOnContour) && contour.IsOn(end, kOnContour) &&
         contour.IsIn(MidPoint(start, end), kOnContour);
}

/// The contours of even depth, each with those right inside it. A contour right inside a hole outlines a part that
/// lies in the hole, whose own holes are candidates again; the inner circle of a symbol of two circles stays with the
/// outer one. The deepest candidates come first.
std::vector<THoleShapes> NestContours(const std::vector<TWyxShape*>& contours) {
  const TWyxShapeTree tree(contours);
  const auto curve_at = [&](int index) { return Share(Cast<TWyxCurve>(contours[index])); };
  std::vector<std::vector<THoleShapes>> levels;
  std::vector<int> holes;
  for (int i = 0; i < std::ssize(contours); ++i) {
    if (tree.Nodes()[i].Parent < 0) holes.push_back(i);
  }
  while (!holes.empty()) {
    std::vector<THoleShapes>& level = levels.emplace_back();
    std::vector<int> deeper;
    for (const int hole : holes) {
      THoleShapes& candidate = level.emplace_back(THoleShapes{curve_at(hole)});
      for (const int island : tree.Nodes()[hole].Children) {
        candidate.AddCurve(curve_at(island));
        std::ranges::copy(tree.Nodes()[island].Children, std::back_inserter(deeper));
      }
    }
    holes = std::move(deeper);
  }
  std::vector<THoleShapes> candidates;
  for (auto& level : std::views::reverse(levels)) std::ranges::move(level, std::back_inserter(candidates));
  return candidates;
}

/// An open curve goes to the deepest candidate that it lies in or is drawn across.
std::vector<THoleShapes> FindCandidates(const TWyxCurveList& curves) {
  std::vector<TWyxShape*> contours;
  TRTree<int> open_curves;
  for (int i = 0; i < std::ssize(curves); ++i) {
    if (curves[i]->GetIsClosed()) {
      contours.push_back(curves[i].get());
    } else {
      open_curves.Insert(i, curves[i]->GetBoundBox());
    }
  }
  std::vector<THoleShapes> candidates = NestContours(contours);
  for (THoleShapes& candidate : candidates) {
    std::vector<int> near = open_curves.Search(candidate.FOutShape->GetBoundBox(), kOnContour);
    std::ranges::sort(near, std::greater());
    for (const int i : near) {
      if (!BelongsTo(*curves[i], *candidate.FOutShape)) continue;
      candidate.AddCurve(curves[i]);
      open_curves.Remove(i);
    }
  }
  return candidates;
}

double DistanceToNearestCorner(const TRect2D& box, TPoint2D point) {
  return std::hypot(std::min(std::abs(box.XMin - point.X), std::abs(box.XMax - point.X)),
                    std::min(std::abs(box.YMin - point.Y), std::abs(box.YMax - point.Y)));
}

}  // namespace

THoleReplaceInfo::THoleReplaceInfo(std::shared_ptr<TBaseCircularHole> first)
    : Diameter(2 * first->GetRecommentRadius()), KeyWords(first->GetTextStr()), FList{std::move(first)} {}

void TShowHoleShapes::AddOneHole(std::shared_ptr<TBaseCircularHole> hole) {
  for (THoleReplaceInfo& group : HolesList) {
    if (group.GetList().front()->Equal(*hole)) return group.AddOneHole(std::move(hole));
  }
  HolesList.emplace_back(std::move(hole));
}

void THoleShapes::AddCurve(std::shared_ptr<TWyxCurve> curve) {
  if (curve != FOutShape && std::ranges::find(FCurveList, curve) == FCurveList.end())
    FCurveList.push_back(std::move(curve));
}

TCircularHoles::TCircularHoles(TCADNestDocument& document, const TWyxShapeList& shapes) : FNestDoc(Share(document)) {
  for (const auto& shape : shapes) {
    if (shape->IsErased()) continue;
    if (const auto* text = As<TWyxText>(shape)) {
      AddTextStr(*text);
    } else {
      FShapes.push_back(shape);
    }
  }
}

bool TCircularHoles::AddTextStr(const TWyxText& text) {
  if (text.GetText().find(kDrillCharacter) == std::string::npos) return false;
  FTextList.push_back(Share(text));
  return true;
}

void TCircularHoles::IdentifyHoles() {
  FShowHoleShapes.Clear();
  // Parts take over the shapes that they are defined from, so they get copies and the drawing keeps its own.
  TWyxShapeList copies;
  std::unordered_map<const TWyxShape*, std::shared_ptr<TWyxShape>> drawn;
  for (const auto& shape : FShapes) drawn[copies.emplace_back(CloneOf(*shape)).get()] = shape;
  TPartDefiner definer;
  definer.SetIslands(TIslands::StayInPart);
  definer.GenerateNestParts(copies, *FNestDoc, true);

  std::vector<std::shared_ptr<TBaseCircularHole>> holes;
  for (TDefinePartResult& result : definer.GetDefineResult()) {
    // Finding the outer contour marks it.
    static_cast<void>(result.FPart->GetOuterContour());
    // Symbols are recognised on the curves as the definer mended and joined them, and name what was drawn.
    TWyxCurveList inner_curves;
    for (TWyxCurve* curve : result.FPart->GetShapes().Live<TWyxCurve>()) {
      if (IsUncutPort(curve->GetChannelPort()) || curve->GetKind() == kOutlineKind) continue;
      inner_curves.push_back(Share(curve));
    }
    const auto drawn_shapes = [&](const TWyxShapeList& curves) {
      TWyxShapeList shapes;
      for (const auto& curve : curves) {
        for (const auto& copy : result.GetMadeFrom(*curve)) {
          const auto shape = drawn.find(copy.get());
          if (shape != drawn.end() && std::ranges::find(shapes, shape->second) == shapes.end())
            shapes.push_back(shape->second);
        }
      }
      return shapes;
    };
    GroupHoles(inner_curves, drawn_shapes, holes);
    result.FreePart();
  }
  // Only once every hole is known can a text tell which one it lies nearest to.
  CalcTextPosRelatioship(holes);
  for (auto& hole : holes) FShowHoleShapes.AddOneHole(std::move(hole));
}

void TCircularHoles::GroupHoles(const TWyxCurveList& inner_curves,
                                const std::function<TWyxShapeList(const TWyxShapeList&)>& drawn_shapes,
                                std::vector<std::shared_ptr<TBaseCircularHole>>& holes) const {
  for (const THoleShapes& candidate : FindCandidates(inner_curves)) {
    TIdentifyHoles identifier(candidate.FCurveList, candidate.FOutShape);
    identifier.AddRules(FRules);
    if (auto hole = identifier.IdentifyHole()) {
      hole->SetDrawingShapes(drawn_shapes(hole->GetSymbolCurves()));
      holes.push_back(std::move(hole));
    }
  }
}

void TCircularHoles::CalcTextPosRelatioship(const std::vector<std::shared_ptr<TBaseCircularHole>>& holes) {
  const auto distance = [](const TWyxText& text, const TBaseCircularHole& hole) {
    return DistanceToNearestCorner(text.GetBoundBox(), hole.GetCenterPoint());
  };
  // A text belongs to the hole nearest to it, if it lies near enough; a hole that several belong to takes the
  // nearest. Equally near, the earlier hole and the earlier text win.
  std::vector<int> text_of(holes.size(), -1);
  for (int text = 0; text < std::ssize(FTextList); ++text) {
    int nearest = -1;
    for (int hole = 0; hole < std::ssize(holes); ++hole) {
      if (nearest < 0 || distance(*FTextList[text], *holes[hole]) < distance(*FTextList[text], *holes[nearest]))
        nearest = hole;
    }
    if (nearest < 0 || distance(*FTextList[text], *holes[nearest]) > 2 * holes[nearest]->CalcOriRadius()) continue;
    int& taken = text_of[nearest];
    if (taken < 0 || distance(*FTextList[text], *holes[nearest]) < distance(*FTextList[taken], *holes[nearest]))
      taken = text;
  }
  std::vector<bool> used(FTextList.size());
  for (int hole = 0; hole < std::ssize(holes); ++hole) {
    if (text_of[hole] < 0) continue;
    holes[hole]->SetTextStr(FTextList[text_of[hole]]->GetText());
    used[text_of[hole]] = true;
  }
  std::vector<std::shared_ptr<const TWyxText>> left;
  for (int text = 0; text < std::ssize(FTextList); ++text) {
    if (!used[text]) left.push_back(std::move(FTextList[text]));
  }
  FTextList = std::move(left);
}

}  // namespace sheetnest
