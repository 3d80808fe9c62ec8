/*
 * Pairs straight cuts that run side by side and works out the line midway between them. The path
 * is broken into straight segments of the compensated contours, which are labelled with their
 * parts before any pairing, because leftovers inherit the label. A segment is compared with nearby
 * unpaired ones before it. A match uses up the overlapping stretches, and what sticks out on
 * either side joins the end of the list to be matched in its turn.
 */
#include "coedge/fit_pairs.h"

#include <optional>

#include "coedge/coedge_search.h"
#include "coedge/collector_pool.h"

namespace sheetnest {
namespace {

/// Cuts this close are one already.
constexpr double kOnLineDistance = 0.001;
constexpr double kLeastRemainder = 0.001;
constexpr int kNoPart = -1;

/// A straight segment of a path, or what is left of one.
struct TSegInfo {
  TFitStretch Stretch;
  TLine2D Line;
  int Part = kNoPart;

  // Takes fractions of this segment, not curve parameters: on a stretch from 3 to 4, `Piece(0.25,
  // 0.5)` runs from 3.25 to 3.5. A `from` above `to` gives a piece that runs backwards.
  [[nodiscard]] TSegInfo Piece(double from, double to) const {
    const auto param = [this](double t) { return std::lerp(Stretch.SParam, Stretch.EParam, t); };
    return {{Stretch.Idx, Stretch.WyxShape, param(from), param(to)}, {Line.EvalPoint(from), Line.EvalPoint(to)}, Part};
  }
};

std::vector<TSegInfo> CollectSegInfos(const std::vector<TWyxShape*>& path) {
  std::vector<TSegInfo> segments;
  for (int i = 0; i < std::ssize(path); ++i) {
    const auto* curve = As<TWyxCurve>(path[i]);
    if (!curve || IsUncutPort(curve->GetChannelPort())) continue;
    const TWyxCurve& cut = curve->GetCompensationPathIfExist();
    for (int j = 0; j < std::ssize(cut.GetPath()); ++j) {
      const TLABSegline& segment = cut.GetPath()[j];
      if (!segment.IsLinear() || segment.Line().Length() < kMinCoedgeLength) continue;
      segments.push_back({{i, &cut, static_cast<double>(j), j + 1.0}, segment.Line()});
    }
  }
  return segments;
}

void AssignParts(std::vector<TSegInfo>& segments, const TWyxShapeList& parts) {
  std::vector<std::pair<const TWyxCurve*, int>> curves;
  TRTree<int> index;
  for (int part = 0; part < std::ssize(parts); ++part) {
    const auto* insert = As<TWyxInsert>(parts[part]);
    if (!insert) continue;
    for (const TWyxCurve* curve : insert->GetShapes().Live<TWyxCurve>()) {
      const TWyxCurve& cut = curve->GetCompensationPathIfExist();
      index.Insert(static_cast<int>(curves.size()), cut.GetBoundBox());
      curves.emplace_back(&cut, part);
    }
  }
  for (TSegInfo& segment : segments) {
    for (const int found : index.Search(segment.Line.GetBound(), kCoedgeTolerance)) {
      const auto [cut, part] = curves[found];
      if (cut->IsOn(segment.Line.StartPoint, kCoedgeTolerance) && cut->IsOn(segment.Line.EndPoint, kCoedgeTolerance)) {
        // Where several parts have a contour here, the last of them in `parts` wins.
        segment.Part = std::max(segment.Part, part);
      }
    }
  }
}

/// The parameters of a line between which another lies beside it.
struct TOverlap {
  double From;
  double To;
  double Distance;  ///< Of the further one of the other's ends, among those that lie beside the line.
};

// Projects the ends of `other` onto `line` and clips them. On a line of length 10, ends at 4 and
// 14 give 0.4 to 1, an overlap of 6; ends at 12 and 15 give 1.2 to 1, a negative length that is
// refused.
std::optional<TOverlap> OverlapOn(const TLine2D& line, const TLine2D& other) {
  const auto [low, high] = std::minmax({line.ParamOfPoint(other.StartPoint), line.ParamOfPoint(other.EndPoint)});
  TOverlap overlap{std::max(low, 0.0), std::min(high, 1.0), 0};
  if ((overlap.To - overlap.From) * line.Length() <= kMinCoedgeLength) return std::nullopt;
  for (const TPoint2D end : {other.StartPoint, other.EndPoint}) {
    const double t = line.ParamOfPoint(end);
    if (t < -kCoincidence || t > 1 + kCoincidence) continue;
    overlap.Distance = std::max(overlap.Distance, end.DistanceTo(line.EvalPoint(t)));
  }
  return overlap;
}

void AddRemainders(const TSegInfo& segment, const TOverlap& overlap, std::vector<TSegInfo>& remainders) {
  for (const TSegInfo& rest : {segment.Piece(0, overlap.From), segment.Piece(overlap.To, 1)}) {
    if (rest.Line.Length() > kLeastRemainder) remainders.push_back(rest);
  }
}

/// When the two make a pair, what is left of them is appended to `remainders`.
std::optional<TCoedgeInfo> CheckCoedge(const TSegInfo& a, const TSegInfo& b, double precision_tol, double radian_tol,
                                       std::vector<TSegInfo>& remainders) {
  if (a.Part != kNoPart && a.Part == b.Part) return std::nullopt;
  if (!a.Line.Vector().IsParallelTo(b.Line.Vector(), std::sin(radian_tol))) return std::nullopt;
  const std::optional<TOverlap> on_a = OverlapOn(a.Line, b.Line);
  const std::optional<TOverlap> on_b = OverlapOn(b.Line, a.Line);
  if (!on_a || !on_b) return std::nullopt;
  // `OverlapOn` skips ends that stick out past its line, so it takes both directions to measure
  // the gap at the two ends of the overlap.
  const double distance = std::max(on_a->Distance, on_b->Distance);
  if (distance > precision_tol || distance <= kOnLineDistance) return std::nullopt;

  const bool flipped = a.Line.Vector().DotMul(b.Line.Vector()) < 0;
  const TSegInfo piece_a = a.Piece(on_a->From, on_a->To);
  // Turned round when the cuts run against each other, so that start is averaged with start; such
  // a stretch has its `SParam` above its `EParam`.
  const TSegInfo piece_b = flipped ? b.Piece(on_b->To, on_b->From) : b.Piece(on_b->From, on_b->To);
  const TLine2D middle{MidPoint(piece_a.Line.StartPoint, piece_b.Line.StartPoint),
                       MidPoint(piece_a.Line.EndPoint, piece_b.Line.EndPoint)};
  AddRemainders(a, *on_a, remainders);
  AddRemainders(b, *on_b, remainders);
  // `middle` runs the way of `a`. A leftover of an early shape is handled late, so either of the
  // two can be the later cut in the path.
  const bool follows_b = flipped && a.Stretch.Idx < b.Stretch.Idx;
  return TCoedgeInfo{piece_a.Stretch, piece_b.Stretch, follows_b ? middle.Reversed() : middle};
}

}  // namespace

std::vector<TCoedgeInfo> CollectCoedgeInfos(const std::vector<TWyxShape*>& path, const TWyxShapeList& parts,
                                            double precision_tol, double radian_tol) {
  std::vector<TSegInfo> segments = CollectSegInfos(path);
  AssignParts(segments, parts);
  std::vector<TCoedgeInfo> pairs;
  TRTree<int> unpaired;
  for (int i = 0; i < std::ssize(segments); ++i) {
    std::vector<TSegInfo> remainders;
    std::optional<TCoedgeInfo> pair;
    for (const int found : unpaired.Search(segments[i].Line.GetBound().InflatedRect(precision_tol))) {
      pair = CheckCoedge(segments[i], segments[found], precision_tol, radian_tol, remainders);
      if (!pair) continue;
      pairs.push_back(*pair);
      unpaired.Remove(found);
      break;
    }
    if (!pair) unpaired.Insert(i, segments[i].Line.GetBound());
    // Appending may move the elements, so leftovers wait in their own list while `CheckCoedge`
    // holds references into `segments`. The outer loop reads the size anew and reaches them.
    segments.insert(segments.end(), remainders.begin(), remainders.end());
  }
  return pairs;
}

}  // namespace sheetnest
