/*
 * Builds the cutting path of a sheet in path-edit mode from the node's sequence. The parameters
 * combine stored settings with facts about the plate, the live shapes go to the path generator,
 * and its result returns to the node. The common lines are handed to the node before the path is.
 */
#include <algorithm>

#include "coedge/coedge_search.h"
#include "coedge/fit_precision.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

constexpr double kDefaultEdgeFirstDistance = 20.0;

}  // namespace

TCoedgePairDic TWyxNestResult::CalcRelation(const TGsPartGroupInPathEditNode& node) const {
  TWyxShapeList inserts;
  std::ranges::copy_if(node.GetFTotalShapeList(), std::back_inserter(inserts),
                       [](const auto& shape) { return shape->IsLive() && As<TWyxInsert>(shape); });
  std::vector<TCoedgeResults> found = FindCoedgesWithEarlier(inserts);
  TCoedgePairDic pairs;
  // The first insert has no earlier one to pair with. With three inserts only 2 and 1 get an
  // entry; with none, i starts at -1 and the map stays empty.
  for (int i = static_cast<int>(inserts.size()) - 1; i > 0; --i) pairs[inserts[i].get()] = std::move(found[i]);
  return pairs;
}

TCoedgeParam TWyxNestResult::GetPathEditParam() const {
  TCoedgeParam param = TCoedgeParam::CreateEmpty();
  param.ReadParamsFromReg("CoedgePath", {"Single"});
  if (!param.UseOvercut) param.OvercutLength = 0;
  param.ReverseOrder = false;
  param.DropLeads = false;
  param.HomePoint = GetHomeRef();
  param.UseHomePoint = true;
  param.EdgeFirst = param.EdgeFirst && FPlate;
  if (param.EdgeFirst) {
    const TSideGaps sides = GetLRBTGapDist();
    const double gap = GetDiffGapDist() ? std::max({sides.Left, sides.Right, sides.Bottom, sides.Top}) : GetGapDist();
    param.PlateOutline = GetShape()->front();
    // At least twice the gap: with a setting of 20, a gap of 12 gives 24, while a gap of 8 stays
    // at 20.
    param.EdgeFirstDistance =
        std::max(CADConfig().Coedge.GetDouble("EdgeFirstDis", kDefaultEdgeFirstDistance), 2 * gap);
  }
  param.Sort.SetHeatParam();
  if (CADConfig().RotateSortDirection) param.Sort.SortParamRotateCCW90();
  return param;
}

bool TWyxNestResult::GeneratePathByPathEdit(TGsPartGroupInPathEditNode& node, TCoedgePairDic* pairs) {
  const auto generator = AppSys().Supports<INestGroupPathGenerator>();
  if (!generator) return false;
  TCoedgePairDic own_pairs;
  TWyxShapes path;
  TWyxShapes added;
  TNestGroupPathGeneratorRec request;
  std::ranges::copy_if(node.GetFTotalShapeList(), std::back_inserter(request.Shapes), &TWyxShape::IsLive);
  request.Param = GetPathEditParam();
  request.PathType = request.Param.MainAfter ? ctSingleMainAfter : ctSingle;
  request.Path = &path;
  request.NewCoedgeShapes = &added;
  request.CoedgePairDic = pairs ? pairs : &own_pairs;
  generator->GenerateCoedgePath(request);

  if (!added.IsEmpty()) {
    // The generator has already added common lines of its own, so CheckFitPrecision is not run
    // over them again.
    node.SetDoneFitPrecision(true);
  } else {
    // The path is new, so whatever was done to the former one is not in it.
    path = CheckFitPrecision(request.Shapes, std::move(path), added);
    node.SetDoneFitPrecision(CADConfig().Coedge.FitPrecision.Enabled);
  }
  // The node clones these lines, so `added` may end with this call.
  node.SetFitPrecisionPaths(&added, GetDocument());
  node.SetPath(path, true);
  return true;
}

}  // namespace sheetnest
