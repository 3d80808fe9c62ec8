/*
 * Spreads group membership along shared edges with a growing work list. The edges are searched
 * once, on inserts built from the engine placements, and kept as positions, so the loop itself
 * only queries and changes the group set.
 */
#include "coedge/check_coedge.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "coedge/coedge_search.h"
#include "coedge/engine_placement.h"

namespace sheetnest {

namespace {

/// For each part, the positions of those with which it shares an edge.
std::vector<std::vector<int>> FindEdgePartners(const TNestedPartResults& parts) {
  TWyxShapeList inserts;
  std::unordered_map<const TWyxShape*, int> position_of;
  for (int i = 0; i < std::ssize(parts); ++i) position_of[inserts.emplace_back(InstanceOf(*parts[i])).get()] = i;

  const TCoedgeIndex index(inserts);
  std::vector<std::vector<int>> partners;
  for (const auto& insert : inserts) {
    std::vector<int>& found = partners.emplace_back();
    for (const TCoedgeResult& edge : index.FindCoedges(insert)) found.push_back(position_of.at(edge.ShapeB.get()));
  }
  return partners;
}

}  // namespace

void TCheckCoEdge::NewExecute() {
  if (FCoedgeInfo.GroupCount() == 0) return;
  const std::vector<std::vector<int>> partners = FindEdgePartners(FNestedParts);
  std::vector<int> turns(FNestedParts.size());
  std::iota(turns.begin(), turns.end(), 0);
  // Runs by index because the list grows inside the loop.
  for (std::size_t turn = 0; turn < turns.size(); ++turn) {
    const int part = turns[turn];
    for (const int partner : partners[part]) {
      // Asked anew for each partner, since the previous one may have led to a merge or an
      // addition.
      const int own = FCoedgeInfo.QueryGroup(FNestedParts[part]);
      const int other = FCoedgeInfo.QueryGroup(FNestedParts[partner]);
      if (other < 0 || other == own) continue;
      if (own >= 0) {
        FCoedgeInfo.MergeTwoGroup(std::min(own, other), std::max(own, other));
        continue;
      }
      // In a chain 0-1-2 with only 2 grouped, part 0 finds nothing at first; when 1 joins, 0 is
      // queued again and joins too.
      FCoedgeInfo.AddElement(FNestedParts[part], other);
      // Its partners may have had their turns while it was in no group.
      turns.insert(turns.end(), partners[part].begin(), partners[part].end());
    }
  }
}

}  // namespace sheetnest
