/*
 * Decides in which order the sharing parts take their turns. The parts are first laid out by
 * position, if a home point is used, and perhaps reversed. A stable sort then groups them by
 * class, that is by type and by how firmly they are held, and keeps the earlier order inside each
 * class. Last, parts may be moved within their class so that neighbours are not cut directly after
 * one another.
 */
#include "platform/cutting/part_order.h"

#include <span>
#include <unordered_map>

#include "platform/kernel/simple_curves.h"
#include "platform/kernel/sorter.h"

namespace sheetnest {
namespace {

/// How many turns a part may be brought forward to spare its predecessor's neighbours.
constexpr std::ptrdiff_t kHeatLookahead = 8;
constexpr double kSampleTolerance = 0.01;
/// A part this near a region that is cut out borders on it.
constexpr double kBorderDistance = 0.1;

std::vector<int> InBands(const std::vector<int>& parts, const TGroupCuts& cuts, const TCoedgeParam& param) {
  // The kernel's bands run along y, so rows are sorted as their mirror image in the diagonal.
  const auto upright = [&](TPoint2D point) { return param.Sort.AlongRows ? TPoint2D{point.Y, point.X} : point; };
  // Each part is sorted through a line across its bounding box, and the line's address leads back
  // to the part. This needs the sorter to return the very same line objects.
  TWyxShapeList diagonals;
  std::unordered_map<const TWyxShape*, int> part_of;
  for (const int part : parts) {
    const TRect2D box = cuts.Items[part].Source->GetBoundBox();
    diagonals.push_back(New<TWyxLine>(upright(box.MinPoint()), upright(box.MaxPoint())));
    part_of[diagonals.back().get()] = part;
  }
  std::vector<int> sorted;
  for (const auto& diagonal : SortShapes(diagonals, upright(param.HomePoint), TSortKind::Grid)) {
    sorted.push_back(part_of.at(diagonal.get()));
  }
  return sorted;
}

// Looks from both sides, since a corner of the loop may touch the contour far from any of its
// sample points, and a sample point may lie close to the loop far from its corners. The loop is a
// copy because it gets closed here.
bool IsNear(const TGroupCuts& cuts, int part, TVPolyline2D loop, double distance) {
  loop.Close();
  return std::ranges::any_of(cuts.Items[part].Contours, [&](int contour) {
    const TWyxCurve& cut = *cuts.Contours[contour].Cut;
    const auto near_loop = [&](TPoint2D point) { return loop.GetClosedPointTo(point).Distance <= distance; };
    return std::ranges::any_of(loop, [&](TPoint2D corner) { return cut.IsOn(corner, distance); }) ||
           std::ranges::any_of(cut.GetSamplePoints(kSampleTolerance), near_loop);
  });
}

bool IsHeldWeakly(const TGroupCuts& cuts, int part, const TCoedgeParam& param, const TVHPolygon* cut_out) {
  if (param.EdgeFirst && IsNear(cuts, part, param.PlateOutline, param.EdgeFirstDistance)) return true;
  return cut_out &&
         std::ranges::any_of(*cut_out, [&](const auto& loop) { return IsNear(cuts, part, loop, kBorderDistance); });
}

// The result may hold duplicates and the part itself, which does no harm as it is only asked
// whether a part occurs in it.
std::vector<int> NeighboursOf(const TCutGraph& graph, int part) {
  std::vector<int> neighbours;
  for (const int contour : graph.Cuts().Items[part].Contours) {
    for (const int own : graph.SidesOf(contour)) {
      for (const int side : graph.Edges()[TCutGraph::EdgeOf(graph.Sides()[own].Half)].Sides) {
        neighbours.push_back(graph.ContourOf(side).Item);
      }
    }
  }
  return neighbours;
}

// Expects at least one part. If B is a neighbour of A and C is not, A, B, C, D becomes A, C, B, D:
// the rotation moves C forward and keeps the order of those it passes.
void SpreadHeat(std::span<int> parts, const TCutGraph& graph) {
  for (auto next = parts.begin() + 1; next < parts.end(); ++next) {
    const std::vector<int> hot = NeighboursOf(graph, next[-1]);
    // The window holds at most eight candidates, the next part itself among them. If all are
    // neighbours of the part before, the order stays as it is.
    const auto end = next + std::min(kHeatLookahead, parts.end() - next);
    const auto cool = std::find_if(next, end, [&](int part) { return std::ranges::count(hot, part) == 0; });
    if (cool != end) std::rotate(next, cool, cool + 1);
  }
}

}  // namespace

std::vector<int> OrderSharingParts(const TCutGraph& graph, const TCoedgeParam& param, const std::vector<int>& types,
                                   const TVHPolygon* cut_out) {
  const TGroupCuts& cuts = graph.Cuts();
  std::vector<int> parts;
  std::vector<std::pair<int, bool>> classes(cuts.Items.size());
  for (int item = 0; item < std::ssize(cuts.Items); ++item) {
    if (!cuts.Items[item].IsShared) continue;
    parts.push_back(item);
    // Pairs compare by type first, and false sorts before true, so the weakly held flag is
    // negated: type 0 held firmly gives (0, true), which follows (0, false) but precedes (1,
    // false).
    classes[item] = {item < std::ssize(types) ? types[item] : 0, !IsHeldWeakly(cuts, item, param, cut_out)};
  }
  if (param.UseHomePoint) parts = InBands(parts, cuts, param);
  // Reversing must come before the sort by class, or it would turn the classes round as well.
  if (param.ReverseOrder) std::ranges::reverse(parts);
  const auto class_of = [&classes](int part) { return classes[part]; };
  std::ranges::stable_sort(parts, {}, class_of);
  for (auto first = parts.begin(); param.Sort.SpreadHeat && first != parts.end();) {
    // The parts are sorted by class, so this finds the end of the run that begins at `first`.
    // Spreading heat run by run keeps a part from leaving its class.
    const auto end = std::ranges::upper_bound(first, parts.end(), class_of(*first), {}, class_of);
    SpreadHeat({first, end}, graph);
    first = end;
  }
  return parts;
}

}  // namespace sheetnest
