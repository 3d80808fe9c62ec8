#include "coedge/node_generator.h"

#include <algorithm>

#include "coedge/collector_pool.h"
#include "coedge/joined_path.h"
#include "containers/rtree.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

/// Whether a part of `inner` lies in what the parts of `outer` enclose: inside one of them, or in a ring of several.
bool HasNestedPartIn(const TNestedPartList& inner, const TNestedPartList& outer) {
  // Closes the seams that sampling leaves between outlines that touch.
  constexpr double kSeamReach = kPlacedOutlineTolerance + kCoedgeTolerance;
  TVPolyline2DList outlines;
  for (const auto& part : outer) {
    outlines.push_back(TPolyOffsetter::OffsetOutline(part->GetRealOutlineShape(), kSeamReach, TJoinType::Square));
  }
  const TVHPolygonList regions = NormalizePaths(outlines);
  TRTree<const TVPolyline2D*> rims;
  for (const TVHPolygon& region : regions) rims.Insert(&region.front(), region.GetBound());

  return std::ranges::any_of(inner, [&](const auto& part) {
    const TVPolyline2D outline = part->GetOutline().Sample(kPlacedOutlineTolerance);
    return std::ranges::any_of(rims.Search(outline.GetBound()), [&](const TVPolyline2D* rim) {
      return TPolygonBasicAlgo::PolyContains(*rim, outline, kCoedgeTolerance) == TContainment::Contains;
    });
  });
}

}  // namespace

void TCoedgeNodeGenerator::Clear() {
  FCoedgeNodeCache.Clear();
  FOriNodeDict.Clear();
  FNewNodeList.clear();
}

void TCoedgeNodeGenerator::GenerateNode(const TShapeNestedPartDict& placements, TGsTopNode& top_node) {
  const TScopeExit spend_results([this] { FCoedgeNodeCache.Clear(); });
  for (const TCoedgeNodeInfo& cluster : FCoedgeNodeCache.GetInfoList(placements)) Join(cluster, top_node);
}

void TCoedgeNodeGenerator::Join(const TCoedgeNodeInfo& cluster, TGsTopNode& top_node) {
  // An enclosed part must be cut before its neighbours free the metal that it lies in.
  const bool placed_first = !HasNestedPartIn(cluster.Moved, cluster.Placed);
  TWyxNestedGroup group(placed_first ? cluster.Placed : cluster.Moved);
  std::ranges::copy(placed_first ? cluster.Moved : cluster.Placed, std::back_inserter(group));

  // Whatever can fail comes before the first change of the order.
  if (std::ranges::any_of(group, [this](const auto& member) { return FOriNodeDict.ContainsKey(member); })) {
    throw EListError(kDuplicateKeyMessage);
  }
  const TWyxShapes path = GeneratePathDefault(cluster.Placed, cluster.Moved, placed_first);

  for (const auto& member : group) {
    if (const auto& former = FOriNodeDict.Add(member, Share(member->GetNode()))) former->Erase();
  }
  const auto& node = FNewNodeList.emplace_back(TGsPartGroupNode::CreateGroup(std::move(group)));
  top_node.Add(node);
  node->SetPath(path, true);
}

void TCoedgeNodeGenerator::Redo() {
  TPartNodeDict nodes;
  for (const auto& node : FNewNodeList) {
    for (const auto& member : node->GetGroup()) nodes.Add(member, node);
  }
  SwitchNodes(nodes);
}

}  // namespace sheetnest
