#include "coedge/check_coedge.h"

#include <algorithm>
#include <unordered_map>

#include "coedge/coedge_search.h"
#include "coedge/engine_placement.h"

namespace sheetnest {

void TCheckCoEdge::NewExecute() {
  if (FCoedgeInfo.GroupCount() == 0) return;
  TWyxShapeList inserts;
  std::unordered_map<const TWyxShape*, TNestedPartResultPtr> part_of;
  for (const auto& part : FNestedParts) part_of[inserts.emplace_back(InstanceOf(*part)).get()] = part;
  const TCoedgeIndex index(inserts);

  for (const auto& insert : inserts) {
    const TNestedPartResultPtr& part = part_of.at(insert.get());
    const int own = FCoedgeInfo.QueryGroup(part);
    for (const TCoedgeResult& edge : index.FindCoedges(insert)) {
      const int other = FCoedgeInfo.QueryGroup(part_of.at(edge.ShapeB.get()));
      if (other < 0 || other == own) continue;
      if (own < 0) {
        FCoedgeInfo.AddElement(part, other);
      } else {
        FCoedgeInfo.MergeTwoGroup(std::min(own, other), std::max(own, other));
      }
      break;
    }
  }
}

}  // namespace sheetnest
