/*
 * Decides which curve ends are to be joined, using only end points, groups and chain lengths.
 * LinkCurveEnds runs LinkWithin with a growing reach; each pass sorts the ends that are still free
 * into a grid, collects close pairs and settles them from the nearest up. An end that was linked
 * or found at a branch loses its Free flag and does not get it back, so later, wider passes cannot
 * undo earlier decisions.
 */
#include "platform/kernel/curve_end_links.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace sheetnest {
namespace {

// A crowd of more ends than this is a branch point whatever their distances, which bounds the work for each end.
constexpr std::size_t kMaxNeighbours = 8;
// A chain closes only over a gap that is small beside its own length.
constexpr double kMinLoopToGap = 4;
// The reach grows in steps, so that the many exact joints are out of the way before the wide search.
constexpr double kReachGrowth = 10;

struct TEnd {
  TPoint2D Point;
  int Group = 0;  ///< Only ends of one group meet.
  bool Free = false;
  // FarEnd and ChainLength are kept up to date only for the two outer ends of a chain; Link leaves
  // stale values on ends inside it.
  int FarEnd = kNoEnd;  ///< The other end of the chain that this one ends.
  double ChainLength = 0;
};

struct TNeighbour {
  double Distance = 0;
  int From = kNoEnd;
  int To = kNoEnd;

  auto operator<=>(const TNeighbour&) const = default;
};

class TEndLinker {
 public:
  TEndLinker(const TWyxCurveList& pieces, TConnectOptions options)
      : FMayReverse(options.MayReverse), FLinks(2 * pieces.size(), kNoEnd) {
    for (const auto& piece : pieces) {
      const int start = static_cast<int>(FEnds.size());
      // Port and bending flag share one number: port 3 gives 6 for a cut and 7 for a bending line.
      const int group = options.AcrossPorts ? 0 : 2 * piece->GetChannelPort() + (piece->IsBendingLine() ? 1 : 0);
      const double length = piece->GetCurveLength();
      const bool free = length > kEndResolution && !piece->GetIsClosed();
      FEnds.push_back({piece->GetStartPoint(), group, free, OtherEnd(start), length});
      FEnds.push_back({piece->GetEndPoint(), group, free, start, length});
    }
  }

  void LinkWithin(double reach) {
    // The cells are a little wider than the reach, so that rivals just beyond it are still seen by
    // StopAtBranch.
    FillGrid(reach + kEndResolution);
    std::vector<std::vector<TNeighbour>> neighbours(FEnds.size());
    std::vector<TNeighbour> pairs;
    for (const auto& [cell, end] : FGrid) {
      neighbours[end] = FindNeighbours(end);
      for (const TNeighbour& pair : neighbours[end]) {
        if (pair.Distance <= reach) pairs.push_back(pair);
      }
    }
    std::ranges::sort(pairs);
    for (const TNeighbour& pair : pairs) {
      // Earlier pairs of this pass may have taken either end. This also drops the second copy of a
      // pair, which is listed from both sides.
      if (!FEnds[pair.From].Free || !FEnds[pair.To].Free || IsTooShortToClose(pair)) continue;
      const bool from_branches = StopAtBranch(pair, neighbours[pair.From]);
      // Both sides are checked before the results are combined, because each call also takes its
      // rivals out of play.
      const bool to_branches = StopAtBranch(pair, neighbours[pair.To]);
      FEnds[pair.From].Free = FEnds[pair.To].Free = false;
      if (!from_branches && !to_branches) Link(pair.From, pair.To);
    }
  }

  [[nodiscard]] const std::vector<int>& Links() const { return FLinks; }

 private:
  using TCell = std::tuple<int, std::int64_t, std::int64_t>;

  [[nodiscard]] TCell CellOf(const TEnd& end, int dx = 0, int dy = 0) const {
    return {end.Group, std::llround(end.Point.X / FCellSize) + dx, std::llround(end.Point.Y / FCellSize) + dy};
  }

  void FillGrid(double cell_size) {
    FCellSize = cell_size;
    FGrid.clear();
    for (int end = 0; end < std::ssize(FEnds); ++end) {
      if (FEnds[end].Free) FGrid.emplace_back(CellOf(FEnds[end]), end);
    }
    std::ranges::sort(FGrid);
  }

  [[nodiscard]] std::vector<TNeighbour> FindNeighbours(int end) const {
    std::vector<TNeighbour> found;
    for (int dx = -1; dx <= 1; ++dx) {
      const TCell last = CellOf(FEnds[end], dx, 1);
      // The grid is sorted by group, column and row, so one search per column reaches three
      // adjoining cells in a single run.
      auto entry = std::ranges::lower_bound(FGrid, std::pair(CellOf(FEnds[end], dx, -1), 0));
      for (; entry != FGrid.end() && entry->first <= last && found.size() <= kMaxNeighbours; ++entry) {
        const int other = entry->second;
        if (other == end || (!FMayReverse && IsStart(other) == IsStart(end))) continue;
        const double distance = FEnds[end].Point.DistanceTo(FEnds[other].Point);
        if (distance <= FCellSize) found.push_back({distance, end, other});
      }
    }
    return found;
  }

  [[nodiscard]] bool IsTooShortToClose(const TNeighbour& pair) const {
    // A chain of length 10 may close over a gap of up to 2.5. A refused pair leaves its ends free
    // to meet others.
    return FEnds[pair.From].FarEnd == pair.To && FEnds[pair.From].ChainLength < kMinLoopToGap * pair.Distance;
  }

  /// Whether further ends are as near as the pair's own; those stay open for good.
  bool StopAtBranch(const TNeighbour& pair, const std::vector<TNeighbour>& neighbours) {
    bool branches = neighbours.size() > kMaxNeighbours;
    for (const TNeighbour& rival : neighbours) {
      if (rival.To == pair.From || rival.To == pair.To || FLinks[rival.To] != kNoEnd) continue;
      // For a pair 0.010 apart, a rival at 0.0105 makes a branch, while one at 0.012 does not.
      if (rival.Distance > pair.Distance + kEndResolution || IsTooShortToClose(rival)) continue;
      FEnds[rival.To].Free = false;
      branches = true;
    }
    return branches;
  }

  void Link(int a, int b) {
    FLinks[a] = b;
    FLinks[b] = a;
    // Both far ends are read before either is written. Joining ends 1 and 2 of pieces 10 and 5
    // long makes 0 and 3 each other's far end, with length 15.
    const int far_a = FEnds[a].FarEnd;
    const int far_b = FEnds[b].FarEnd;
    FEnds[far_a].FarEnd = far_b;
    FEnds[far_b].FarEnd = far_a;
    FEnds[far_a].ChainLength = FEnds[far_b].ChainLength = FEnds[a].ChainLength + FEnds[b].ChainLength;
  }

  bool FMayReverse;
  std::vector<int> FLinks;
  std::vector<TEnd> FEnds;
  std::vector<std::pair<TCell, int>> FGrid;
  double FCellSize = 1;
};

}  // namespace

std::vector<int> LinkCurveEnds(const TWyxCurveList& pieces, double tol, TConnectOptions options) {
  TEndLinker linker(pieces, options);
  double reach = kEndResolution;
  // A tolerance of 0.5 gives passes at 0.001, 0.01 and 0.1, then the last one at 0.5.
  while (reach < tol) {
    linker.LinkWithin(reach);
    reach *= kReachGrowth;
  }
  // Even with a tolerance of zero, ends that coincide are still joined.
  linker.LinkWithin(std::max(tol, kCoincidence));
  return linker.Links();
}

}  // namespace sheetnest
