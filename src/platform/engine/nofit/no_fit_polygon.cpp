#include "platform/engine/nofit/no_fit_polygon.h"

#include <algorithm>
#include <array>

namespace sheetnest {
namespace {

constexpr int kSmallGrid = 16;
constexpr int kLargeGrid = 32;
constexpr std::size_t kMostEdgesOnSmallGrid = 32;
/// All that a cell can count; a million edges, the most that the cells of a large grid then list, fit its index too.
constexpr std::size_t kMostEdgesInCell = 1023;
/// A cell further inside than this many of its own radii makes do with the edge nearest to its middle.
constexpr double kDeepInside = 2;
/// Keeps the far side of the box within the last cell.
constexpr double kJustUnderOne = 1 - 1e-9;
constexpr double kRoughSteps = 254;

}  // namespace

TNoFitPolygon::TNoFitPolygon(const TVPolyline2DList& loops) : FBox(GetBound(loops)) {
  std::size_t corners = 0;
  for (const TVPolyline2D& loop : loops) corners += loop.size();
  FEdges.reserve(corners);
  FCorners.reserve(corners + loops.size());
  FLoopEnds.reserve(loops.size());
  FLoopIsHole.reserve(loops.size());
  for (const TVPolyline2D& loop : loops) {
    const int first = static_cast<int>(FEdges.size());
    const int count = static_cast<int>(loop.size());
    for (int i = 0; i < count; ++i) {
      const TPoint2D vector = loop[(i + 1) % count] - loop[i];
      const double inverse = vector.MagSqr() > 0 ? 1 / vector.MagSqr() : 0;
      FEdges.push_back({loop[i], vector, inverse, first + (i + count - 1) % count, first + (i + 1) % count});
    }
    for (int i = 0; i < count + (count > 0); ++i) FCorners.push_back(loop[i % count]);
    if (count > 0) FLoopEnds.push_back(static_cast<int>(FCorners.size()) - 1);
    // The area is reckoned about the loop's own first point, so that a small hole far out does not drown in rounding.
    FLoopIsHole.push_back(loop.IsClockwise());
  }
  FSide = FEdges.size() <= kMostEdgesOnSmallGrid ? kSmallGrid : kLargeGrid;
  if (FBox.AreaAbs() > 0) FCellsPerUnit = TPoint2D{FSide / FBox.Width(), FSide / FBox.Height()} * kJustUnderOne;
  FRoughUnit = std::min(FBox.Width(), FBox.Height()) / 2 / kRoughSteps;
}

TPoint2D TNoFitPolygon::WayOutOfCell(TPoint2D offset, TCell cell) const {
  const int* const edges = &FCellEdges[cell.First];
  int nearest = edges[0];
  double least = FEdges[nearest].WayFrom(offset).MagSqr();
  for (unsigned i = 1; i < cell.Count; ++i) {
    const double distance = FEdges[edges[i]].WayFrom(offset).MagSqr();
    nearest = distance < least ? edges[i] : nearest;
    least = std::min(distance, least);
  }
  return cell.AllInside || IsInside(offset, FEdges[nearest]) ? FEdges[nearest].WayFrom(offset) : TPoint2D{};
}

bool TNoFitPolygon::IsInside(TPoint2D p, const TEdge& nearest) const {
  const double param = nearest.NearestParam(p);
  if (param > 0 && param < 1) return nearest.HasOnLeft(p);
  const TEdge& in = param > 0 ? nearest : FEdges[nearest.Prior];
  const TEdge& out = FEdges[in.Next];
  const bool convex = in.Vector.CrossMul(out.Vector) > 0;
  return convex ? in.HasOnLeft(p) && out.HasOnLeft(p) : in.HasOnLeft(p) || out.HasOnLeft(p);
}

void TNoFitPolygon::BuildGrid() const {
  std::call_once(FGridOnce, [this] {
    FCells.resize(static_cast<std::size_t>(FSide) * FSide);
    FRoughDepths.resize(static_cast<std::size_t>(FSide + 1) * (FSide + 1));
    std::vector<int> candidates;
    for (int i = 0; i < std::ssize(FEdges); ++i) candidates.push_back(i);
    if (!FEdges.empty()) FillBlock(0, 0, FSide, candidates, 0);
    FCellEdges.shrink_to_fit();
    FGridReady.store(true, std::memory_order_release);
  });
}

/// `candidates` is a stack; from `first` on it holds the edges that may be nearest to a point of the block.
void TNoFitPolygon::FillBlock(int column, int row, int side, std::vector<int>& candidates, std::size_t first) const {
  const TPoint2D half{side / FCellsPerUnit.X / 2, side / FCellsPerUnit.Y / 2};
  const TPoint2D middle = FBox.MinPoint() + TPoint2D{column / FCellsPerUnit.X, row / FCellsPerUnit.Y} + half;
  const auto distance_sqr = [&](int edge) { return FEdges[edge].WayFrom(middle).MagSqr(); };
  const std::size_t end = candidates.size();
  const int nearest = std::ranges::min(std::span(candidates).subspan(first), {}, distance_sqr);
  const double distance = std::sqrt(distance_sqr(nearest));
  const double radius = half.Length();
  const bool inside = IsInside(middle, FEdges[nearest]);
  if (distance > radius && !inside) return;

  const double reach = side == 1 && distance > kDeepInside * radius ? 0 : distance + 2 * radius;
  candidates.push_back(nearest);
  for (std::size_t i = first; i < end && reach > 0; ++i) {
    if (candidates[i] != nearest && distance_sqr(candidates[i]) <= reach * reach) candidates.push_back(candidates[i]);
  }
  if (side > 1) {
    const int step = side / 2;
    for (int i = 0; i < 4; ++i) FillBlock(column + i % 2 * step, row + i / 2 * step, step, candidates, end);
  } else {
    // A cell with more edges than it can count is given up as overlapping.
    const bool crowded = candidates.size() - end > kMostEdgesInCell;
    const std::span<const int> edges = std::span(candidates).subspan(end, crowded ? 1 : std::dynamic_extent);
    FCells[row * FSide + column] = {static_cast<std::uint32_t>(FCellEdges.size()),
                                    static_cast<std::uint32_t>(edges.size()), crowded || distance > radius};
    if (inside) FRoughDepths[row * (FSide + 1) + column] = static_cast<std::uint8_t>(std::ceil(distance / FRoughUnit));
    FCellEdges.insert(FCellEdges.end(), edges.begin(), edges.end());
  }
  candidates.resize(end);
}

TNoFitPolygon::THit TNoFitPolygon::Cast(TPoint2D from, TPoint2D direction) const {
  // Few edges cross the ray's line, and which ones is hard to foresee; so the edges that do are first listed without a
  // branch, a batch at a time, and only they are then met.
  constexpr int kBatch = 64;
  std::array<int, kBatch> crossing_edges;
  THit hit;
  const TPoint2D* const corners = FCorners.data();
  const auto side_of = [&](int corner) { return direction.CrossMul(corners[corner] - from); };
  int corner = 0;
  for (const int end : FLoopEnds) {
    double start_side = side_of(corner);
    while (corner < end) {
      const int stop = std::min(end, corner + kBatch);
      int count = 0;
      for (; corner < stop; ++corner) {
        const double end_side = side_of(corner + 1);
        crossing_edges[count] = corner;
        count += (start_side > 0) != (end_side > 0);
        start_side = end_side;
      }
      for (const int edge : std::span(crossing_edges).first(count)) {
        const double from_side = side_of(edge);
        const double to_side = side_of(edge + 1);
        const double t = from_side / (from_side - to_side);
        const TPoint2D crossing = corners[edge] + (corners[edge + 1] - corners[edge]) * t;
        const double distance = (crossing - from).DotMul(direction);
        if (distance >= 0 && distance < hit.Distance) hit = {distance, to_side > 0};
      }
    }
    ++corner;
  }
  return hit;
}

std::vector<TNoFitPolygon::TLoopBound> TNoFitPolygon::LoopBounds(TPoint2D x_axis, TPoint2D y_axis) const {
  std::vector<TLoopBound> bounds;
  for (int i = 0; i < std::ssize(FEdges); ++i) {
    if (FEdges[i].Prior > i) bounds.push_back({.IsHole = FLoopIsHole[bounds.size()]});
    bounds.back().Box.Extend(TPoint2D{FEdges[i].Start.DotMul(x_axis), FEdges[i].Start.DotMul(y_axis)});
  }
  return bounds;
}

std::size_t TNoFitPolygon::MemoryBytes() const {
  constexpr std::size_t kBytesPerCell = 1 + sizeof(TCell) + 2 * sizeof(int);
  return sizeof(*this) + FEdges.size() * sizeof(TEdge) + FCorners.size() * sizeof(TPoint2D) +
         FLoopEnds.size() * sizeof(int) + kBytesPerCell * FSide * FSide;
}

}  // namespace sheetnest
