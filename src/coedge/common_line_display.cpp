/*
 * Turns the edges that grouped parts share into free-standing shapes that can be drawn. On a
 * sheet, the live top nodes are walked in order; for a group node, the members' recorded partners
 * go through the shared-edge search, and the stretches found become lines, arcs or circles. The
 * object keeps no state, so the shapes are built anew on every call.
 */
#include "coedge/common_line_display.h"

#include <algorithm>
#include <unordered_set>

#include "coedge/coedge_search.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

// Takes the geometry of side A alone, so that an edge gives one shape instead of two.
std::shared_ptr<TWyxShape> ShapeOn(const TCoedgeResult& edge) {
  if (const auto* lines = std::get_if<TCoedgeLineResult>(&edge.Stretch)) return New<TWyxLine>(lines->LineA);
  if (const auto* arcs = std::get_if<TCoedgeArcResult>(&edge.Stretch)) return New<TWyxArc>(arcs->ArcA);
  return New<TWyxCircle>(std::get<TCoedgeCircleResult>(edge.Stretch).Circle);
}

}  // namespace

TWyxShapeList TShowCommonLine::ShowLine(const TWyxDocPortion* portion) const {
  TWyxShapeList lines;
  if (!As<TWyxNestResult>(portion)) return lines;
  for (const auto& node : portion->GetShapes().GetTopNode().SubNodes()) {
    if (node->IsLive()) std::ranges::move(ShowCommonLine(node.get(), portion), std::back_inserter(lines));
  }
  return lines;
}

TWyxShapeList TShowCommonLine::ShowCommonLine(const TGsNode* node, const TWyxDocPortion* portion) const {
  const auto* sheet = As<TWyxNestResult>(portion);
  const auto* group_node = As<TGsPartGroupNode>(node);
  TWyxShapeList lines;
  if (!sheet || !group_node) return lines;

  std::unordered_set<const TWyxShape*> done;
  for (const auto& member : group_node->GetGroup()) {
    if (member->IsErased()) continue;
    done.insert(member.get());
    TWyxShapeList others = sheet->GetCoedgeRelation().GetOriCoedgeRelation(*member).ToShapeList();
    // When A and B name each other as partners, the pass over A asks about B, and the pass over B
    // drops A here; otherwise their edge would be listed twice.
    std::erase_if(others, [&done](const auto& partner) { return done.contains(partner.get()); });
    for (const TCoedgeResult& edge : FindCoedges(others, member)) lines.push_back(ShapeOn(edge));
  }
  if (const auto* edit_node = As<TGsPartGroupInPathEditNode>(node)) {
    for (const auto& fitted : edit_node->GetFitPrecisionShapes()) {
      lines.push_back(New<TWyxLine>(fitted->GetStartPoint(), fitted->GetEndPoint()));
    }
  }
  return lines;
}

void RegisterCommonLineDisplay() { AppSys().RegisterService<IShowCommonLine>(std::make_shared<TShowCommonLine>()); }

void UnregisterCommonLineDisplay() { AppSys().RegisterService<IShowCommonLine>(nullptr); }

}  // namespace sheetnest
