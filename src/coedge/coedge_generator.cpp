/*
 * Builds the cutting path of a common-edge group in one of two ways. For ordinary groups it picks
 * a generator by path type, feeds it the source shapes and then the shared edges, including those
 * inside saved groups, and copies out the shapes together with a status. For round parts it uses
 * no generator but finds where circles touch and splits them there into arcs. Registering the
 * service makes both ways available to the rest of the program.
 */
#include "coedge/coedge_generator.h"

#include "coedge/coedge_insert.h"
#include "coedge/coedge_search.h"
#include "model/messages.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/cutting/path_generator.h"

namespace sheetnest {
namespace {

/// Circles touch when the gap between them, or their overlap, is no wider.
constexpr double kTouchTolerance = 0.1;

using TCircles = std::vector<std::shared_ptr<TWyxCircle>>;

std::unique_ptr<TCoedgePathGenerator> GetGenerator(TCoedgePathType type, const TCoedgeParam& param,
                                                   const TVHPolygon* cutted_polygon) {
  switch (type) {
    case ctUnicursal:
      return std::make_unique<TUnicursalPathGenerator>(param);
    case ctSingle:
      return std::make_unique<TSinglePartPathGenerator>(param);
    case ctCType:
      return std::make_unique<TCTypePathGenerator>(param);
    // With CheckPath set, the checker takes the place of the multi-part generator, and the cut
    // region is not handed over.
    case ctSingleMainAfter: {
      if (param.CheckPath) return std::make_unique<TSingleMainAfterChecker>(param);
      auto generator = std::make_unique<TSinglePathWithMainAfterForMulti>(param);
      generator->SetCuttedPolygon(cutted_polygon);
      return generator;
    }
    case ctLadder:
      return std::make_unique<TLadderPath>(param);
    case ctOneLine:
      return std::make_unique<TOneLinePathGenerator>(param);
    case ctWave:
      return std::make_unique<TWavePathGenerator>(param);
  }
  // Reached by a value outside the cases above. The caller creates the generator before it writes
  // any output, so the path is still untouched.
  throw EGraphics(SCoEdgeBasic0);
}

void AddResults(const TCoedgeResults& results, TCoedgePathGenerator& generator) {
  for (const TCoedgeResult& result : results) {
    if (std::holds_alternative<TCoedgeCircleResult>(result.Stretch)) {
      generator.AddCircleResult(result);
    } else {
      generator.AddLineResult(result);
    }
  }
}

/// One placement stands for all members of a saved group, and these share edges too.
void AddEdgesInside(const TWyxNestedGroupParts& placement, TCoedgePathGenerator& generator) {
  // The members are erased while it stands for them, which would hide them from the search.
  TWyxShapeList members;
  for (const auto& member : placement.GetGroup()) members.push_back(CloneOf(*member));
  for (const TCoedgeResults& results : FindCoedgesWithEarlier(members)) AddResults(results, generator);
}

void AddSharedEdges(const TWyxShapeList& shapes, TCoedgePathGenerator& generator, TCoedgePairDic* pairs) {
  TWyxShapeList inserts;
  std::ranges::copy_if(shapes, std::back_inserter(inserts), [](const auto& shape) { return As<TWyxInsert>(shape); });
  std::vector<TCoedgeResults> found = FindCoedgesWithEarlier(inserts);
  // Runs from the last insert to the first. Positions in found match those in inserts, not in
  // shapes, which may also hold other things.
  for (auto i = std::ssize(inserts) - 1; i >= 0; --i) {
    if (const auto* placement = As<TWyxNestedGroupParts>(inserts[i])) AddEdgesInside(*placement, generator);
    AddResults(found[i], generator);
    // The move must come after AddResults has read the list. The first insert has no earlier one
    // to share with, so it gets no entry.
    if (pairs && i > 0) (*pairs)[inserts[i].get()] = std::move(found[i]);
  }
}

/// For each circle, the parameters at which another one touches it, ascending.
std::vector<std::vector<double>> FindTouches(const TCircles& circles) {
  std::vector<std::vector<double>> touches(circles.size());
  TRTree<int> earlier;
  for (int j = 0; j < std::ssize(circles); ++j) {
    const TCircle2D& b = circles[j]->ToCircle2D();
    for (const int i : earlier.Search(b.GetBound(), kTouchTolerance)) {
      const TCircle2D& a = circles[i]->ToCircle2D();
      const double radii = a.Radius + b.Radius;
      // Accepts contact from outside only, as the centres must lie the sum of the radii apart:
      // radii 10 and 5 touch at a distance of 15.05, but not at 5, where one lies inside the
      // other. The test for zero also protects the division below.
      if (radii <= 0 || !FloatEquals(a.Center.DistanceTo(b.Center), radii, kTouchTolerance)) continue;
      // Splits the line between the centres in the ratio of the radii: with 10 and 5 at a distance
      // of 15, the point lies 10 from the first centre.
      const TPoint2D point = Lerp(a.Center, b.Center, a.Radius / radii);
      for (const int index : {i, j}) touches[index].push_back(circles[index]->ParamOfPoint(point));
    }
    earlier.Insert(j, b.GetBound());
  }
  // BreakCircle relies on this order, both for its search and for pairing neighbouring parameters.
  for (std::vector<double>& params : touches) std::ranges::sort(params);
  return touches;
}

/// The arcs between the parameters, which keep the circle's compensation and micro-joints.
TWyxCurveList BreakCircle(const std::shared_ptr<TWyxCircle>& circle, std::vector<double> params) {
  if (params.empty()) return {circle};
  // A lead belongs where it was put; at a touching point it would run into the neighbour.
  const double start = circle->GetPathStartParam();
  const bool keeps_leads = (circle->GetLeadIn().IsActive() || circle->GetLeadOut().IsActive()) &&
                           std::ranges::none_of(params, [&](double param) {
                             return circle->EvalPoint(param).Equals(circle->GetPathStart(), kTouchTolerance);
                           });
  if (keeps_leads) {
    // Makes the path start the first cut and keeps the cyclic order: parameters 1, 2, 5 with start
    // 3 become 3, 5, 1, 2. The first arc then begins, and the last one ends, where the leads are.
    std::ranges::rotate(params, std::ranges::upper_bound(params, start));
    params.insert(params.begin(), start);
  }
  TWyxCurveList arcs;
  // The modulo closes the ring, so the last arc runs from the last parameter back to the first. A
  // single parameter is paired with itself.
  for (std::size_t i = 0; i < params.size(); ++i)
    arcs.push_back(circle->SubCurve(params[i], params[(i + 1) % params.size()]));
  std::erase(arcs, nullptr);
  // If no sub-curve came out, the circle is split at one point, and failing that it is returned
  // whole, so the contour is not lost.
  if (arcs.empty()) arcs = circle->SplitAt(params.front());
  if (arcs.empty()) return {circle};
  for (const auto& arc : arcs) {
    arc->SetKind(circle->GetKind());
    arc->SetToolCompensation(circle->GetCompensationWidth(), circle->GetCompensationSmooth(),
                             circle->GetCompensationStyle());
    arc->CopyMicroConnects(*circle);
  }
  // The cut-up lines belong to the circle as a whole and go to one arc, while the settings above
  // are repeated on each.
  arcs.front()->SetCutUpLines(circle->GetCutUpLines());
  if (keeps_leads) {
    arcs.front()->SetLeadIn(circle->GetLeadIn());
    arcs.back()->SetLeadOut(circle->GetLeadOut());
  }
  return arcs;
}

void AddRoundPartsPath(const TWyxNestedGroup& group, TWyxShapes& path) {
  TWyxShapes shapes;
  for (const auto& part : group) part->ExportOwnShapesTo(shapes);
  TCircles circles;
  for (TWyxCircle* circle : shapes.Live<TWyxCircle>()) circles.push_back(Share(*circle));
  const std::vector<std::vector<double>> touches = FindTouches(circles);
  // The circles were gathered from the same live shapes in the same order, so this counter pairs
  // each circle met below with its touching points.
  std::size_t next = 0;
  for (TWyxShape* shape : shapes.Live()) {
    if (!As<TWyxCircle>(shape)) {
      path.Add(Share(*shape));
      continue;
    }
    for (const auto& curve : BreakCircle(circles[next], touches[next])) path.Add(curve);
    ++next;
  }
}

}  // namespace

std::uint8_t TCoedgeGenerator::GenerateCoedgePath(const TWyxShapeList& shapes, TCoedgePathType path_type,
                                                  const TCoedgeParam& param, TWyxShapes& path) {
  return GenerateCoedgePath({.Shapes = shapes, .PathType = path_type, .Param = param, .Path = &path});
}

std::uint8_t TCoedgeGenerator::GenerateCoedgePath(const TNestGroupPathGeneratorRec& request) {
  const auto generator = GetGenerator(request.PathType, request.Param, FCuttedPolygon);
  for (const auto& shape : request.Shapes) generator->AddSrcShape(shape);
  generator->AddSrcShapeInfo(request.ShapesTypeList);
  AddSharedEdges(request.Shapes, *generator, request.CoedgePairDic);

  const std::shared_ptr<TWyxDocPortion> portion = generator->Generate();
  std::uint8_t status = generator->GetStatus();
  if (request.Param.CheckPath && (status == kPathDone || IsFailedPath(status))) {
    // The check also runs after a failed generation, and its verdict then replaces the generator's
    // status. Any other status passes through unchecked.
    status = generator->Check() == kCheckFailed ? kPathRejected : kPathDone;
  }
  if (request.Path) portion->GetShapes().CopyShapesAndNodesTo(*request.Path);
  if (request.NewCoedgeShapes) {
    for (const auto& shape : generator->GetPricisionShapes()) request.NewCoedgeShapes->Add(CloneOf(*shape));
  }
  return status;
}

void TCoedgeGenerator::GenerateCoedgePathDefault(const TWyxNestedGroup& group, TWyxShapes& path) {
  // A nonzero type marks a group of round parts, which is handled without a generator.
  if (group.GetType() != 0) return AddRoundPartsPath(group, path);
  GenerateCoedgePath(group.ToShapeList(), ctSingle, TCoedgeParam::CreateEmpty(), path);
}

TWyxCurveList TCoedgeGenerator::GenerateCircleCommonPath(const TCircles& circles) {
  const std::vector<std::vector<double>> touches = FindTouches(circles);
  TWyxCurveList curves;
  // Touches are looked up by the circle's position, so the arcs of one circle stay together and
  // the circles keep their order.
  for (std::size_t i = 0; i < circles.size(); ++i) {
    std::ranges::copy(BreakCircle(circles[i], touches[i]), std::back_inserter(curves));
  }
  return curves;
}

void RegisterGroupPaths() {
  // The key is the same string that the insert writes as its "SubClass" when it is saved.
  RegisterClass<TWyxCoedgeInsert>(TWyxObject::ClassDict(), TWyxCoedgeInsert::kSubClass);
  AppSys().RegisterService<INestGroupPathGenerator>(std::make_shared<TCoedgeGenerator>());
}

// Withdraws the service by putting null in its place; the class registration stays.
void UnregisterGroupPaths() { AppSys().RegisterService<INestGroupPathGenerator>(nullptr); }

}  // namespace sheetnest
