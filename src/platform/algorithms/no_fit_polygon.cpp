#include "platform/algorithms/no_fit_polygon.h"

#include <algorithm>
#include <map>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"

// Two loops are convolved: each edge of one is laid at every corner of the other that turns through its direction,
// backwards at a concave corner. These edges form cycles, and the number of times they wind around a position is the
// number of separate overlaps there. A smooth outline has few such pairs, far from one for every two vertices.

namespace sheetnest {
namespace {

// Edges that coincide can come apart on the grid and open false cracks, which this width closes.
constexpr double kCrackWidth = 2 / kClipScale;
// Rounding to the grid can make points that are this close change places.
constexpr double kReorderingNoise = 3 / kClipScale;
// Closes a slit without width, and gives a shape without area a body.
constexpr double kHairline = 10 / kClipScale;

using TWindow = std::optional<TRect2D>;
/// A vertex of each of the two loops.
using TVertexPair = std::pair<int, int>;
using TSteps = std::multimap<TVertexPair, TVertexPair>;

std::vector<double> EdgeAngles(const TVPolyline2D& loop) {
  std::vector<double> angles;
  for (int i = 0; i < loop.LineCount(); ++i) angles.push_back(loop.Line(i).Vector().Angle());
  return angles;
}

/// 1 when a corner turns left through angle 0, -1 when it turns right through it, else 0.
int TurnsThroughZero(double from, double to) { return int{to - from < -kPi} - int{to - from > kPi}; }

TSteps ConvolutionSteps(const TVPolyline2D& first, const TVPolyline2D& second) {
  const std::vector<double> a = EdgeAngles(first);
  const std::vector<double> b = EdgeAngles(second);
  const int n = first.LineCount();
  const int m = second.LineCount();
  TSteps steps;
  const auto add = [&steps](int sense, TVertexPair from, TVertexPair to) {
    if (sense > 0) steps.emplace(from, to);
    if (sense < 0) steps.emplace(to, from);
  };
  // Of two parallel edges the second loop's counts as turned a little further, always, so the cycles close.
  for (int i = 0, before_i = n - 1; i < n; before_i = i++) {
    for (int j = 0, before_j = m - 1; j < m; before_j = j++) {
      const int edge_of_first = int{a[i] > b[before_j]} - int{a[i] > b[j]} + TurnsThroughZero(b[before_j], b[j]);
      const int edge_of_second = int{b[j] >= a[before_i]} - int{b[j] >= a[i]} + TurnsThroughZero(a[before_i], a[i]);
      if (edge_of_first != 0) add(edge_of_first, {i, j}, {(i + 1) % n, j});
      if (edge_of_second != 0) add(edge_of_second, {i, j}, {i, (j + 1) % m});
    }
  }
  return steps;
}

bool LieBeyondOneSide(const TRect2D& window, TPoint2D a, TPoint2D b, TPoint2D c) {
  TRect2D box = TRect2D::CreateNormalize(a, b);
  box.Extend(c);
  return !box.IntersectWith(window, kCrackWidth);
}

// Cutting a corner that lies wholly beside the window changes no winding number inside it.
void AppendToCycle(TPoint2D p, const TWindow& window, TVPolyline2D& cycle) {
  while (window && cycle.size() >= 2 && LieBeyondOneSide(*window, cycle[cycle.size() - 2], cycle.back(), p)) {
    cycle.pop_back();
  }
  cycle.push_back(p);
}

/// With a counter-clockwise `fixed` the cycles wind positively where the two overlap. With a clockwise one they wind
/// negatively where one lies within the other.
TVPolyline2DList ConvolutionCycles(const TVPolyline2D& fixed, TVPolyline2D moving, const TWindow& window) {
  for (TPoint2D& p : moving) p = -p;
  TSteps steps = ConvolutionSteps(fixed, moving);
  TVPolyline2DList cycles;
  while (!steps.empty()) {
    TVPolyline2D& cycle = cycles.emplace_back();
    for (auto step = steps.begin(); step != steps.end();) {
      const TVertexPair next = step->second;
      AppendToCycle(fixed[next.first] + moving[next.second], window, cycle);
      steps.erase(step);
      step = steps.find(next);
    }
  }
  return cycles;
}

TVPolyline2DList WoundPositively(const TVPolyline2DList& cycles, const TWindow& window) {
  if (!window) return Union(cycles, TFillRule::Positive);
  return Intersection(cycles, {TVPolyline2D::FromRect(*window)}, TFillRule::Positive);
}

TVPolyline2D Oriented(TVPolyline2D loop, bool clockwise) {
  loop.SetIsClockwise(clockwise);
  return loop;
}

void Append(const TVPolyline2DList& loops, TVPolyline2DList& to) { to.insert(to.end(), loops.begin(), loops.end()); }

TVPolyline2DList LoopsOverlap(const TVPolyline2D& moving, const TVPolyline2D& fixed, const TWindow& window) {
  const TRect2D from = moving.GetBound();
  const TRect2D to = fixed.GetBound();
  const TRect2D reach = TRect2D::CreateNormalize(to.MinPoint() - from.MaxPoint(), to.MaxPoint() - from.MinPoint());
  if (window && !reach.IntersectWith(*window)) return {};
  return WoundPositively(ConvolutionCycles(Oriented(fixed, false), Oriented(moving, false), window), window);
}

bool MayFitInto(const TVPolyline2D& inner, const TVPolyline2D& outer) {
  const TRect2D small = inner.GetBound();
  const TRect2D large = outer.GetBound();
  return small.Width() < large.Width() && small.Height() < large.Height() && inner.AreaAbs() < outer.AreaAbs();
}

/// Where one loop lies within the other, whichever is the smaller.
TVPolyline2DList LoopsNest(const TVPolyline2D& moving, const TVPolyline2D& fixed, const TWindow& window) {
  TVPolyline2DList cycles = ConvolutionCycles(Oriented(fixed, true), Oriented(moving, false), window);
  for (TVPolyline2D& cycle : cycles) cycle.Reverse();
  return WoundPositively(cycles, window);
}

TVPolyline2DList PolygonsOverlap(const TVHPolygon& moving, const TVHPolygon& fixed, const TWindow& window) {
  TVPolyline2DList overlap = LoopsOverlap(moving.front(), fixed.front(), window);
  if (overlap.empty()) return overlap;
  TVPolyline2DList in_a_hole;
  for (std::size_t i = 1; i < fixed.size(); ++i) {
    if (MayFitInto(moving.front(), fixed[i])) Append(LoopsNest(moving.front(), fixed[i], window), in_a_hole);
  }
  for (std::size_t i = 1; i < moving.size(); ++i) {
    if (MayFitInto(fixed.front(), moving[i])) Append(LoopsNest(moving[i], fixed.front(), window), in_a_hole);
  }
  return in_a_hole.empty() ? overlap : Difference(overlap, in_a_hole);
}

TVPolyline2DList PolygonFits(const TVHPolygon& moving, const TVHPolygon& container, const TWindow& window) {
  if (!MayFitInto(moving.front(), container.front())) return {};
  TVPolyline2DList over_a_hole;
  for (std::size_t i = 1; i < container.size(); ++i) {
    Append(PolygonsOverlap(moving, TVHPolygon{container[i]}, window), over_a_hole);
  }
  return Difference(LoopsNest(moving.front(), container.front(), window), over_a_hole);
}

void DropTinyEdges(TVPolyline2D& loop) {
  loop.RemoveRepeatedPoints(kReorderingNoise);
  while (loop.size() > 1 && loop.back().Equals(loop.front(), kReorderingNoise)) loop.pop_back();
  loop.Close();
}

/// Simple, closed loops on the grid, where the sum of two vertices is exact. The least twist in a loop would falsify
/// the winding numbers, so a polygon that touches itself is first offset by `repair`.
TVHPolygonList Cleaned(const TVHPolygonList& polygons, double repair) {
  const auto is_simple = [](const TVPolyline2D& loop) { return TPolygonBasicAlgo::IsSimple(loop, kReorderingNoise); };
  TVHPolygonList cleaned;
  for (TVHPolygon polygon : polygons) {
    if (polygon.empty()) continue;
    polygon.SetIsClockwise(false);
    for (TVPolyline2D& loop : polygon) DropTinyEdges(loop);
    const bool sound = std::ranges::all_of(polygon, is_simple);
    TVHPolygonList pieces =
        sound ? NormalizePaths(polygon) : NormalizePaths(OffsetRegion(polygon, repair, TJoinType::Miter));
    if (pieces.empty()) pieces = NormalizePaths({TPolyOffsetter::OffsetOutline(polygon.front(), repair)});
    for (TVHPolygon& piece : pieces) {
      for (TVPolyline2D& loop : piece) DropTinyEdges(loop);
      cleaned.push_back(std::move(piece));
    }
  }
  return cleaned;
}

TVPolyline2DList NoFitPolygon(const TVHPolygonList& moving, const TVHPolygonList& fixed, const TWindow& window) {
  TVPolyline2DList blocked;
  for (const TVHPolygon& piece : moving) {
    for (const TVHPolygon& obstacle : fixed) Append(PolygonsOverlap(piece, obstacle, window), blocked);
  }
  return CloseGaps(blocked, kCrackWidth);
}

TVPolyline2DList InnerFitPolygon(const TVHPolygonList& moving, const TVHPolygonList& fixed, const TWindow& window) {
  std::optional<TVPolyline2DList> all_fit;
  for (const TVHPolygon& piece : moving) {
    TVPolyline2DList piece_fits;
    for (const TVHPolygon& container : fixed) Append(PolygonFits(piece, container, window), piece_fits);
    all_fit = all_fit ? Intersection(*all_fit, piece_fits) : piece_fits;
  }
  return all_fit ? CloseGaps(*all_fit, -kCrackWidth) : TVPolyline2DList();
}

}  // namespace

TVPolyline2DList TNFPCalculator::CalcNFP(const TVHPolygonList& moving, const TVHPolygonList& fixed, TNfpMode mode,
                                         const std::optional<TRect2D>& window) {
  if (mode == TNfpMode::Outside) return NoFitPolygon(Cleaned(moving, kHairline), Cleaned(fixed, kHairline), window);
  return InnerFitPolygon(Cleaned(moving, kHairline), Cleaned(fixed, -kHairline), window);
}

TVPolyline2DList TPartsPackNFP::Nfp(const TVPolyline2D& moving, const TVHPolygonList& fixed, TNfpMode mode,
                                    const std::optional<TRect2D>& window) {
  return TNFPCalculator::CalcNFP({TVHPolygon{moving}}, fixed, mode, window);
}

TPoint2D AwayFrom(TSheetCorner corner) {
  const bool left = corner == TSheetCorner::LeftBottom || corner == TSheetCorner::LeftTop;
  const bool bottom = corner == TSheetCorner::LeftBottom || corner == TSheetCorner::RightBottom;
  return {left ? 1.0 : -1.0, bottom ? 1.0 : -1.0};
}

double CornerKey(TPoint2D p, TSheetCorner corner, double x_weight) {
  return AwayFrom(corner).DotMul({x_weight * p.X, p.Y});
}

std::optional<TPoint2D> CornerLimitPos(const TVPolyline2DList& region, TSheetCorner corner, double x_weight) {
  std::optional<TPoint2D> best;
  for (const TVPolyline2D& loop : region) {
    for (const TPoint2D p : loop) {
      if (!best || CornerKey(p, corner, x_weight) < CornerKey(*best, corner, x_weight)) best = p;
    }
  }
  return best;
}

}  // namespace sheetnest
