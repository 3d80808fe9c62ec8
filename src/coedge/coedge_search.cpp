/*
 * Finds shared edges by handing a collector pool just the neighbours of a part. An R-tree of
 * outline boxes supplies them, its entries being positions in the insert list, and searching
 * before adding limits a part to those that came earlier.
 */
#include "coedge/coedge_search.h"

#include <algorithm>

#include "coedge/collector_pool.h"
#include "platform/engine/nest_params.h"

namespace sheetnest {
namespace {

/// Beyond the search radius of a pool, so that the index leaves out only what the pool would.
constexpr double kNeighbourReach = CoedgeError + kCoedgeTolerance;

}  // namespace

TCoedgeResults FindCoedges(const TWyxShapeList& others, std::shared_ptr<TWyxShape> selected) {
  TCoedgeCollectorPool pool(others, std::move(selected), 0, kMinCoedgeLength);
  pool.SetMinCoedgeLength(kMinCoedgeLength);
  return pool.GetResult();
}

std::vector<TCoedgeResults> FindCoedgesWithEarlier(const TWyxShapeList& inserts) {
  std::vector<TCoedgeResults> found;
  TCoedgeIndex earlier;
  for (const auto& insert : inserts) {
    found.push_back(earlier.FindCoedges(insert));
    earlier.Add(insert);
  }
  return found;
}

TCoedgeIndex::TCoedgeIndex(const TWyxShapeList& inserts) {
  for (const auto& insert : inserts) Add(insert);
}

void TCoedgeIndex::Add(std::shared_ptr<TWyxShape> insert) {
  const TRect2D box = TCoedgeCollectorPool::GetBoundBoxWithCompensation(*insert);
  // Skips the list as well as the tree, so that tree entries and list positions stay in step.
  if (!box.IsValid()) return;
  FTree.Insert(static_cast<int>(FInserts.size()), box);
  FInserts.push_back(std::move(insert));
}

TCoedgeResults TCoedgeIndex::FindCoedges(std::shared_ptr<TWyxShape> selected) const {
  std::vector<int> near = FTree.Search(TCoedgeCollectorPool::GetBoundBoxWithCompensation(*selected), kNeighbourReach);
  // Restores the order of adding, whatever order the tree answers in.
  std::ranges::sort(near);
  TWyxShapeList others;
  for (const int index : near) {
    if (FInserts[index] != selected) others.push_back(FInserts[index]);
  }
  // The qualification is needed because the member of the same name hides the free function.
  return sheetnest::FindCoedges(others, std::move(selected));
}

}  // namespace sheetnest
