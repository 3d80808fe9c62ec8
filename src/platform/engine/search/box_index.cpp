/*
 * Keeps the slab bits of numbered boxes up to date as they are added and moved; Reset comes first,
 * since it sets the origins and scales that place them.
 */
#include "platform/engine/search/box_index.h"

namespace sheetnest {

void TBoxIndex::Reset(const TRect2D& region, double reach) {
  FLowOrigin = region.MinPoint() + TPoint2D{reach, reach} / 2;
  FHighOrigin = region.MinPoint() - TPoint2D{reach, reach} / 2;
  FScale = {kSlabs / std::max(region.Width(), kCoincidence), kSlabs / std::max(region.Height(), kCoincidence)};
  FBlocks.clear();
  FBoxes.clear();
}

void TBoxIndex::Add(const TRect2D& box) {
  const int index = static_cast<int>(FBoxes.size());
  if (index % kBlockSize == 0) FBlocks.emplace_back();
  // A box that begins after the last slab and ends before the first has no bit set.
  FBoxes.push_back({kSlabs, kSlabs, -1, -1});
  Move(index, box);
}

void TBoxIndex::Move(int index, const TRect2D& box) {
  const TSlabs slabs = SlabsOf(box);
  const std::uint64_t bit = std::uint64_t{1} << (index % kBlockSize);
  // Near sides are marked from their slab on, far sides up to theirs. From slab 3 to 5, a left
  // side clears 3 and 4, a right side sets 4 and 5.
  for (int side = 0; side < 4; ++side) {
    const int shift = side < 2 ? 0 : 1;
    const auto [from, to] = std::minmax(slabs[side], FBoxes[index][side]);
    for (int slab = from + shift; slab < to + shift; ++slab) FBlocks[index / kBlockSize][side][slab] ^= bit;
  }
  FBoxes[index] = slabs;
}

}  // namespace sheetnest
