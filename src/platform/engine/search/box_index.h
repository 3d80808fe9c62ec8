#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/geometry/rect.h"

namespace sheetnest {

/// Finds the boxes that may meet a given one, for boxes that move all the time. Each axis is cut into slabs, and each
/// slab has a bit for every box that begins by it and one for every box that ends from it on; so a search is three
/// ANDs for every 64 boxes, and a short move flips few bits.
class TBoxIndex {
 public:
  /// Empties the index. Boxes may reach beyond the region, but are told apart only within it. Boxes count as meeting
  /// when they are within `reach` of each other.
  void Reset(const TRect2D& region, double reach);
  /// Boxes are numbered from 0 as they are added.
  void Add(const TRect2D& box);
  void Move(int index, const TRect2D& box);

  /// Calls the visitor with each number, in rising order, while it answers true; answers whether it always did.
  template <class Visitor>
  bool ForEachNear(const TRect2D& box, Visitor&& visit) const {
    const TSlabs slabs = SlabsOf(box);
    int first = 0;
    for (const TBlock& block : FBlocks) {
      std::uint64_t bits = block[0][slabs[2]] & block[1][slabs[3]] & block[2][slabs[0]] & block[3][slabs[1]];
      for (; bits != 0; bits &= bits - 1) {
        if (!visit(first + std::countr_zero(bits))) return false;
      }
      first += kBlockSize;
    }
    return true;
  }

 private:
  static constexpr int kSlabs = 136;
  static constexpr int kBlockSize = 64;
  /// Both are in the order of a box's sides: left, bottom, right, top.
  using TSlabs = std::array<int, 4>;
  using TBlock = std::array<std::array<std::uint64_t, kSlabs>, 4>;

  [[nodiscard]] TSlabs SlabsOf(const TRect2D& box) const {
    const auto slab = [](double at) { return static_cast<int>(std::min(std::max(at, 0.0), kSlabs - 1.0)); };
    return {slab((box.XMin - FLowOrigin.X) * FScale.X), slab((box.YMin - FLowOrigin.Y) * FScale.Y),
            slab((box.XMax - FHighOrigin.X) * FScale.X), slab((box.YMax - FHighOrigin.Y) * FScale.Y)};
  }

  // Shifted against each other, so that every box is grown by half the reach.
  TPoint2D FLowOrigin;
  TPoint2D FHighOrigin;
  TPoint2D FScale;
  std::vector<TBlock> FBlocks;
  std::vector<TSlabs> FBoxes;
};

}  // namespace sheetnest
