#include "platform/algorithms/path_offset.h"

#include <algorithm>

#include "containers/rtree.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/planar_graph.h"

// Every segment and every opening corner is offset on its own, to both sides. Cut where they meet, and without the
// stretches that come too near the path, these pieces bound the band around it. The answer is the wanted side of that
// band. Working on the whole band is what makes slits, cusps and small self-crossings ordinary cases.

namespace sheetnest {
namespace {

constexpr double kBezierTolerance = 0.001;
// Joins that turn by less than this angle, or by this much short of a half turn, count as tangent.
constexpr double kTangentAngle = 0.002;
// Closing a tangent join may take this share of its shorter side.
constexpr double kWeldShare = 0.01;
// A mitre may lengthen its sides by this multiple of the distance; a longer one is squared off.
constexpr double kMiterReach = 3;
// An arc is rebuilt from its ends, which tell too little when they nearly meet.
constexpr double kMaxSweep = 1.75 * kPi;
// The share of the distance by which closing a tangent join can move a piece.
constexpr double kWeldError = kTangentAngle * kWeldShare;

double Slack(double distance) { return kCoincidence + kWeldError * distance; }

double SignedAngle(TPoint2D from, TPoint2D to) { return std::atan2(from.CrossMul(to), from.DotMul(to)); }

TLABSegline ArcBetween(TPoint2D start, TPoint2D end, double sweep) {
  return TLABSegline::FromBulge(start, end, std::tan(sweep / 4));
}

TLABPolyline ToLinesAndArcs(const TLABPolyline& path) {
  TLABPolyline result;
  for (const TLABSegline& segment : path.Bezier2Arcs(kBezierTolerance)) {
    if (segment.CurveLength() <= kCoincidence) continue;
    if (segment.IsArc() && std::abs(segment.Arc().SweepAngle) > kMaxSweep) {
      result.push_back(segment.SubSegment(0, 0.5));
      result.push_back(segment.SubSegment(0.5, 1));
    } else {
      result.push_back(segment);
    }
  }
  return result;
}

TLABPolyline ReversedPath(TLABPolyline path) {
  path.Reverse();
  return path;
}

/// The pieces to the right of a path, not yet cut against each other.
class TRawOffset {
 public:
  TRawOffset(const TLABPolyline& path, bool closed, double distance, bool round_corners)
      : FPath(path), FDistance(distance), FRoundCorners(round_corners) {
    for (const TLABSegline& segment : path) FSides.push_back(SideOf(segment));
    for (std::size_t i = 0; i + (closed ? 0 : 1) < path.size(); ++i) Join(i, (i + 1) % path.size());
  }

  void AppendTo(std::vector<TLABSegline>& pieces) const {
    for (std::size_t i = 0; i < FSides.size(); ++i) {
      const TSide& side = FSides[i];
      if (side.Length > 0) pieces.push_back(ArcBetween(side.Start, side.End, SweepOf(side, FPath[i])));
      pieces.insert(pieces.end(), side.Corner.begin(), side.Corner.end());
    }
  }

 private:
  struct TSide {
    TPoint2D Start;
    TPoint2D End;
    double Length = 0;  ///< Not above 0 for an arc that is too tight to have this side.
    std::vector<TLABSegline> Corner;
  };

  [[nodiscard]] TSide SideOf(const TLABSegline& segment) const {
    const double sweep = segment.IsArc() ? segment.Arc().SweepAngle : 0;
    const double length = segment.CurveLength() + sweep * FDistance;
    return {segment.StartPoint() + segment.Tangent(0).TurnedRight() * FDistance,
            segment.EndPoint() + segment.Tangent(1).TurnedRight() * FDistance, length > kCoincidence / 2 ? length : 0};
  }

  [[nodiscard]] static double SweepOf(const TSide& side, const TLABSegline& segment) {
    if (!segment.IsArc()) return 0;
    const TArc2D& arc = segment.Arc();
    return arc.SweepAngle + SignedAngle(side.Start - arc.Center, segment.StartPoint() - arc.Center) +
           SignedAngle(segment.EndPoint() - arc.Center, side.End - arc.Center);
  }

  void Join(std::size_t first, std::size_t second) {
    TSide& before = FSides[first];
    TSide& after = FSides[second];
    double turn = SignedAngle(FPath[first].Tangent(1), FPath[second].Tangent(0));
    // Which way a cusp turns is lost in rounding. A corner that was not needed is cut out later.
    if (turn < kTangentAngle - kPi) turn += kTwoPi;
    const double gap = before.End.DistanceTo(after.Start);
    const bool weldable = std::abs(turn) < kTangentAngle && gap < kWeldShare * std::min(before.Length, after.Length);
    if (weldable || gap <= 2 * kCoincidence) {
      before.End = after.Start = MidPoint(before.End, after.Start);
    } else if (turn > 0 && FRoundCorners) {
      before.Corner.push_back(ArcBetween(before.End, after.Start, turn));
    } else if (turn > 0) {
      JoinByMiter(first, second, turn);
    }
  }

  void JoinByMiter(std::size_t first, std::size_t second, double turn) {
    TSide& before = FSides[first];
    TSide& after = FSides[second];
    const bool pointed = turn <= 2 * std::atan(kMiterReach);
    const double reach = FDistance * std::tan(turn / (pointed ? 2 : 4));
    const TPoint2D tip_in = before.End + FPath[first].Tangent(1) * reach;
    const TPoint2D tip_out = pointed ? tip_in : after.Start - FPath[second].Tangent(0) * reach;
    if (FPath[first].IsLine()) before.End = tip_in;
    if (FPath[second].IsLine()) after.Start = tip_out;
    for (const TLine2D& line : {TLine2D{before.End, tip_in}, {tip_in, tip_out}, {tip_out, after.Start}}) {
      if (line.StartPoint != line.EndPoint) before.Corner.emplace_back(line);
    }
  }

  const TLABPolyline& FPath;
  double FDistance;
  bool FRoundCorners;
  std::vector<TSide> FSides;
};

TLABSegline EndCap(TPoint2D end, TPoint2D heading, double distance) {
  return ArcBetween(end + heading.TurnedRight() * distance, end + heading.TurnedLeft() * distance, kPi);
}

struct TBand {
  TPlanarGraph Boundary;
  int RightPieces = 0;  ///< The graph's first segments, this many, lie to the right of the path.
};

TBand BandAround(const TLABPolyline& path, bool closed, double distance, bool round_corners) {
  std::vector<TLABSegline> pieces;
  TRawOffset(path, closed, distance, round_corners).AppendTo(pieces);
  const int right_pieces = static_cast<int>(pieces.size());
  const TLABPolyline back = ReversedPath(path);
  TRawOffset(back, closed, distance, round_corners).AppendTo(pieces);
  if (!closed) {
    pieces.push_back(EndCap(path.EndPoint(), path.back().Tangent(1), distance));
    pieces.push_back(EndCap(back.EndPoint(), back.back().Tangent(1), distance));
  }

  TRTree<int> index;
  for (int i = 0; i < std::ssize(path); ++i) index.Insert(i, path[i].GetBound());
  const double clearance = distance - Slack(distance);
  TBand band{TPlanarGraph(std::move(pieces)), right_pieces};
  band.Boundary.KeepEdges([&](TPoint2D p) {
    return std::ranges::none_of(index.Search(TRect2D::AtPoint(p), distance),
                                [&](int i) { return path[i].GetClosedPointTo(p).Distance < clearance; });
  });
  return band;
}

TLABPolylineList OffsetOpenPath(const TLABPolyline& path, double distance, bool round_corners) {
  const TBand band = BandAround(path, false, distance, round_corners);
  const auto on_right = [&](const TPlanarGraph::TEdge& edge) { return edge.Segment < band.RightPieces; };
  std::vector<TPlanarGraph::TWalk> runs;
  for (TPlanarGraph::TWalk& loop : band.Boundary.TraceLoops()) {
    std::ranges::rotate(loop, std::ranges::find_if_not(loop, on_right));
    for (auto start = std::ranges::find_if(loop, on_right); start != loop.end();) {
      const auto end = std::find_if_not(start, loop.end(), on_right);
      runs.emplace_back(start, end);
      start = std::find_if(end, loop.end(), on_right);
    }
  }
  std::ranges::stable_sort(runs, {}, [](const auto& run) { return std::pair(run[0].Segment, run[0].From); });
  TLABPolylineList result;
  for (const TPlanarGraph::TWalk& run : runs) result.push_back(band.Boundary.ToPath(run));
  return result;
}

// The last resort for pieces that rounding kept from closing up: straight lines, but no lost contour and no gouge.
TLABPolylineList OffsetAsPolygon(const TLABPolyline& path, double distance, bool grows) {
  const double safe_distance = distance / std::cos(kDefaultArcStep) + 2 * kBezierTolerance;
  TLABPolylineList result;
  for (TVPolyline2D& loop : TPolyOffsetter::OffsetPolyline(path.Sample(kBezierTolerance),
                                                           grows ? safe_distance : -safe_distance, TJoinType::Round)) {
    if (!grows) loop.Reverse();
    result.push_back(TLABPolyline::FromPoints(loop));
  }
  return result;
}

TLABPolylineList OffsetClosedPath(const TLABPolyline& path, double distance, bool round_corners) {
  const bool grows = !path.IsClockwise();
  const TBand band = BandAround(path, true, distance, round_corners);
  TLABPolylineList loops;
  for (const TPlanarGraph::TWalk& walk : band.Boundary.TraceLoops()) {
    TLABPolyline loop = band.Boundary.ToPath(walk);
    if (std::abs(loop.Area()) <= Slack(distance) * loop.CurveLength()) continue;
    const bool outside = path.RelationWithPoint(loop.StartPoint(), 0) == TPointRelation::Outside;
    if (outside == grows) loops.push_back(std::move(loop));
  }
  std::ranges::stable_sort(loops, std::greater(), [](const TLABPolyline& loop) { return std::abs(loop.Area()); });
  if (!loops.empty() && loops.front().IsClockwise() != grows) return loops;
  // Mitres can use up a small remainder that round corners leave.
  return round_corners ? OffsetAsPolygon(path, distance, grows) : OffsetClosedPath(path, distance, true);
}

TLABPolylineList OffsetCircle(TArc2D circle, double distance) {
  circle.Radius += circle.IsClockwise() ? -distance : distance;
  if (circle.Radius <= kCoincidence) return {};
  return {TLABPolyline{TLABSegline(circle)}};
}

TLABPolylineList OffsetToTheRight(const TLABPolyline& path, double distance, bool round_corners) {
  const TLABPolyline plain = ToLinesAndArcs(path);
  if (plain.empty()) return {};
  if (!path.IsClosed()) return OffsetOpenPath(plain, distance, round_corners);
  if (path.size() == 1 && path.front().IsArc()) return OffsetCircle(path.front().Arc(), distance);
  return OffsetClosedPath(plain, distance, round_corners);
}

}  // namespace

TLABPolylineList OffsetPath(const TLABPolyline& path, double distance, bool round_corners) {
  if (path.empty()) return {};
  if (std::abs(distance) <= 2 * kCoincidence) return {path};
  if (distance > 0) return OffsetToTheRight(path, distance, round_corners);
  TLABPolylineList result = OffsetToTheRight(ReversedPath(path), -distance, round_corners);
  for (TLABPolyline& piece : result) piece.Reverse();
  if (!path.IsClosed()) std::ranges::reverse(result);
  return result;
}

}  // namespace sheetnest
