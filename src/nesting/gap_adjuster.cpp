#include "nesting/gap_adjuster.h"

#include <algorithm>
#include <numeric>

#include "platform/algorithms/clipping.h"

namespace sheetnest {
namespace {

constexpr double kMinMove = 0.004;
// A move stops this much short, and the gap is taken this much narrower, so that an outline at rest is not jammed.
constexpr double kPlay = 0.001;
constexpr int kRangeSides = 24;

/// How the boxes cover one axis.
struct TCoverage {
  std::vector<double> IntervalEnds;  ///< Of the covered intervals, ascending.
  double Slack = 0;                  ///< The extent, each stretch counting the less the more boxes lie over it.

  [[nodiscard]] int IntervalAt(double position) const {
    return static_cast<int>(std::ranges::lower_bound(IntervalEnds, position - kCoincidence) - IntervalEnds.begin());
  }
};

TCoverage Sweep(const std::vector<TRect2D>& boxes, double TRect2D::*low, double TRect2D::*high) {
  std::vector<double> starts;
  std::vector<double> ends;
  for (const TRect2D& box : boxes) {
    starts.push_back(box.*low);
    ends.push_back(box.*high);
  }
  std::ranges::sort(starts);
  std::ranges::sort(ends);
  const double share = 1.0 / static_cast<double>(boxes.size());
  const double weight = std::pow(share, std::sqrt(share));

  TCoverage coverage;
  double position = starts.front();
  int depth = 0;
  for (auto start = starts.begin(), end = ends.begin(); end != ends.end();) {
    const bool opens = start != starts.end() && *start <= *end;
    const double next = opens ? *start++ : *end++;
    coverage.Slack += std::pow(weight, depth) * (next - position);
    position = next;
    depth += opens ? 1 : -1;
    if (depth == 0) coverage.IntervalEnds.push_back(position);
  }
  return coverage;
}

TVPolyline2D RangeOfMoves(double max_move) {
  TVPolyline2D range;
  for (int i = 0; i <= kRangeSides; ++i) range.push_back(TPoint2D::FromPolar(max_move, kTwoPi * i / kRangeSides));
  return range;
}

}  // namespace

TAdjuster::TAdjuster(TVPolyline2DList& curves, TVHPolygon plate, double gap, double max_move, TSheetCorner ref)
    : FCurves(curves),
      FPlate(std::move(plate)),
      FGap(gap),
      FMaxMove(max_move),
      FRef(ref),
      FIsOK(!curves.empty() && std::ranges::none_of(curves, [](const TVPolyline2D& curve) { return curve.empty(); })),
      FMaxRangePath(RangeOfMoves(max_move)) {
  if (!FIsOK) return;
  FPlate.SetIsClockwise(true);
  for (const TVPolyline2D& curve : FCurves) FShapeBounds.push_back(curve.GetBound());
  const std::vector<std::pair<int, int>> cells = DivideRegionAndCalcCompareCoff();
  FCurveIdxs.resize(FCurves.size());
  std::iota(FCurveIdxs.begin(), FCurveIdxs.end(), 0);
  std::ranges::stable_sort(FCurveIdxs, {}, [&](int i) { return std::pair(cells[i], Key(FShapeBounds[i].Center())); });
}

std::vector<std::pair<int, int>> TAdjuster::DivideRegionAndCalcCompareCoff() {
  // Mirrored so that the reference corner is the lower left one.
  const TPoint2D away = AwayFrom(FRef);
  const TMatrix2D mirror = TMatrix2D().Scale(away.X, away.Y);
  std::vector<TRect2D> boxes;
  for (const TRect2D& box : FShapeBounds) boxes.push_back(mirror.Apply(box));
  const TCoverage columns = Sweep(boxes, &TRect2D::XMin, &TRect2D::XMax);
  const TCoverage rows = Sweep(boxes, &TRect2D::YMin, &TRect2D::YMax);

  const TRect2D plate = FPlate.GetBound();
  if (rows.Slack > 0 && plate.Width() > 0) {
    FCompareXCoff = (columns.Slack / rows.Slack) * (plate.Height() / plate.Width());
  }
  std::vector<std::pair<int, int>> cells;
  for (const TRect2D& box : boxes)
    cells.emplace_back(columns.IntervalAt(box.Center().X), rows.IntervalAt(box.Center().Y));
  return cells;
}

TAdjuster::TPass TAdjuster::CalcTrans() {
  if (!FIsOK) return {};
  TPass pass{std::vector<TPoint2D>(FCurves.size())};
  TRTree<int> tree;
  for (const int i : FCurveIdxs) tree.Insert(i, FShapeBounds[i]);
  for (const int i : FCurveIdxs) {
    TPoint2D move = FMaxMove > kCoincidence ? CalcAdjustTransOfOneCurve(FCurves[i], NeighboursOf(i, tree)) : Org2D;
    const double length = move.Length();
    if (length <= kMinMove) continue;
    move = move * ((length - kPlay) / length);
    FCurves[i].Translate(move);
    FShapeBounds[i] = FShapeBounds[i].Translated(move);
    tree.Remove(i);
    tree.Insert(i, FShapeBounds[i]);
    pass.Translations[i] = move;
    pass.IsMoved = true;
  }
  FIsOK = pass.IsMoved;
  return pass;
}

TVHPolygonList TAdjuster::NeighboursOf(int index, const TRTree<int>& tree) const {
  TVHPolygonList neighbours;
  for (const int other : tree.Search(FShapeBounds[index].InflatedRect(FGap + FMaxMove), kCoincidence)) {
    if (other != index) neighbours.push_back(TVHPolygon{FCurves[other]});
  }
  return neighbours;
}

TPoint2D TAdjuster::CalcAdjustTransOfOneCurve(const TVPolyline2D& curve, const TVHPolygonList& neighbours) const {
  const TRect2D window = FMaxRangePath.GetBound().InflatedRect(kPlay);
  TVPolyline2DList blocked;
  if (!neighbours.empty()) {
    const TVPolyline2DList grown = TPolyOffsetter::OffsetPolyline(curve, FGap - kPlay, TJoinType::Round);
    if (grown.empty()) return Org2D;
    blocked = TPartsPackNFP::Nfp(grown.front(), neighbours, TNfpMode::Outside, window);
  }
  const TVPolyline2DList on_plate = TPartsPackNFP::Nfp(curve, {FPlate}, TNfpMode::Inside, window);
  const TVPolyline2DList free_area = Intersection(Difference(on_plate, blocked), {FMaxRangePath});
  const TPoint2D move = CornerLimitPos(free_area, FRef, FCompareXCoff).value_or(Org2D);

  // A wedged outline has no free area around it, and the best of what is left may lie behind it. Going there, or
  // sliding along a level edge, could go on for ever.
  const double grid_noise = (1 + FCompareXCoff) / kClipScale;
  const bool gains = Key(move) < -grid_noise;
  return gains || (move.Length() > kMinMove && IsMisplaced(curve, neighbours)) ? move : Org2D;
}

bool TAdjuster::IsMisplaced(const TVPolyline2D& curve, const TVHPolygonList& neighbours) const {
  const TVPolyline2DList core = TPolyOffsetter::OffsetPolyline(curve, -kMinMove, TJoinType::Round);
  if (!Difference(core, FPlate).empty()) return true;
  const TVPolyline2DList claimed = TPolyOffsetter::OffsetPolyline(curve, FGap - kMinMove, TJoinType::Round);
  return std::ranges::any_of(neighbours,
                             [&](const TVHPolygon& other) { return !Intersection(claimed, other).empty(); });
}

}  // namespace sheetnest
