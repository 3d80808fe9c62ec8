/*
 * Turns loops in millimetres into paths on an integer grid, has Clipper combine or offset them,
 * and turns the result back into polygons with holes. The way in is ToPaths, then Clip or Offset;
 * the way back is ToPolygons, which removes seams, cuts paths into simple loops, drops needless
 * vertices, sorts the outer loops by area and shares the holes out among them. Offsets of regions
 * pass through Fill first, because Offset takes its sense of inside from the way the loops run.
 * Thicken works from a bare path instead. No state is kept between calls.
 */
#include "platform/algorithms/clipping.h"

#include <algorithm>
#include <iterator>
#include <map>

#include <clipper.hpp>

#include "containers/rtree.h"
#include "platform/base/errors.h"

namespace sheetnest {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Up to here a double holds every grid position exactly.
constexpr double kGridRange = 9e15;
// Mitres longer than these multiples of the distance are squared off.
constexpr double kMiterLimit = 2;
// For corners that must survive growing and shrinking. A mitre is 1 / sin(half the corner's angle)
// distances long, so a limit of 10 keeps corners sharp down to about 11.5 degrees, while 2 stops
// at 60.
constexpr double kSharpMiterLimit = 10;
// A path that turns by a half turn, give or take this sine, runs back on itself.
constexpr double kReversalSine = 1e-6;

// Lengths up to 9e10 mm pass. The condition is negated so that NaN, for which the comparison is
// false, throws as well.
double ToSteps(double length) {
  const double steps = length * kClipScale;
  if (!(std::abs(steps) <= kGridRange)) throw EGraphics("A coordinate is out of range.");
  return steps;
}

// A point that rounds to the same grid position as its predecessor is dropped: 1.000001 and
// 1.000004 both become 100000. The last point is not compared with the first, so a closed polyline
// keeps its closing point, which Thicken looks for.
Path ToPath(const TVPolyline2D& polyline) {
  Path path;
  path.reserve(polyline.size());
  for (const TPoint2D p : polyline) {
    const IntPoint point(std::llround(ToSteps(p.X)), std::llround(ToSteps(p.Y)));
    if (path.empty() || path.back() != point) path.push_back(point);
  }
  return path;
}

Paths ToPaths(const TVPolyline2DList& loops) {
  Paths paths;
  for (const TVPolyline2D& loop : loops) paths.push_back(ToPath(loop));
  return paths;
}

TPoint2D ToPoint(IntPoint p) { return TPoint2D{static_cast<double>(p.X), static_cast<double>(p.Y)} / kClipScale; }

// The path must not be empty, since its first point is repeated to close the loop; ToPolygons
// passes three points or more.
TVPolyline2D ToLoop(const Path& path) {
  TVPolyline2D loop;
  loop.reserve(path.size() + 1);
  for (const IntPoint p : path) loop.push_back(ToPoint(p));
  loop.push_back(loop.front());
  return loop;
}

/// A grid point as a key: row by row, from left to right.
using TRowKey = std::pair<ClipperLib::cInt, ClipperLib::cInt>;
using TEdges = std::multimap<TRowKey, IntPoint>;

TRowKey RowKey(IntPoint p) { return {p.Y, p.X}; }

/// The directions along which edges commonly lie exactly on one another.
const IntPoint kGridDirections[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

/// Which line of that direction the point is on, and where on it.
TRowKey LineKey(IntPoint p, IntPoint direction) {
  // The first number is the same all along a line, the second grows along the direction. For
  // direction (1, 1), the points (5, 3) and (6, 4) give (-2, 8) and (-2, 10): the same line, the
  // second point farther on.
  return {direction.X * p.Y - direction.Y * p.X, direction.X * p.X + direction.Y * p.Y};
}

/// Gives every edge of that direction the vertices that lie on its line between its ends. Answers whether it gave any.
bool SplitEdgesAlong(IntPoint direction, Paths& paths) {
  const auto key = [direction](IntPoint p) { return LineKey(p, direction); };
  const auto along = [&](const Path& path, std::size_t i) {
    const TRowKey from = key(path[i]);
    const TRowKey to = key(path[(i + 1) % path.size()]);
    return from.first == to.first && from != to;
  };
  // Only vertices on a line that carries such an edge can split one.
  std::vector<ClipperLib::cInt> lines;
  for (const Path& path : paths) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (along(path, i)) lines.push_back(key(path[i]).first);
    }
  }
  if (lines.empty()) return false;
  std::ranges::sort(lines);
  const auto on_a_line = [&](IntPoint p) { return std::ranges::binary_search(lines, key(p).first); };
  Path vertices;
  for (const Path& path : paths) std::ranges::copy_if(path, std::back_inserter(vertices), on_a_line);
  // Sorted by line and then by position, equal points become neighbours, and the vertices between
  // the two ends of an edge form one unbroken stretch.
  std::ranges::sort(vertices, {}, key);
  vertices.erase(std::ranges::unique(vertices).begin(), vertices.end());
  bool split_any = false;
  for (Path& path : paths) {
    Path split;
    for (std::size_t i = 0; i < path.size(); ++i) {
      split.push_back(path[i]);
      if (!along(path, i)) continue;
      const TRowKey from = key(path[i]);
      const TRowKey to = key(path[(i + 1) % path.size()]);
      // Both bounds leave out the edge's own ends. An edge from (10, 0) to (0, 0) with vertices at
      // 4 and 7 on its line finds them as 4, 7 and must take them in reverse, because it runs
      // against the direction.
      Path between(std::ranges::upper_bound(vertices, std::min(from, to), {}, key),
                   std::ranges::lower_bound(vertices, std::max(from, to), {}, key));
      if (to < from) std::ranges::reverse(between);
      split.insert(split.end(), between.begin(), between.end());
    }
    split_any |= split.size() > path.size();
    path = std::move(split);
  }
  return split_any;
}

/// Whether some vertex is in the paths twice.
bool HasSharedVertex(const Paths& paths) {
  Path vertices;
  for (const Path& path : paths) vertices.insert(vertices.end(), path.begin(), path.end());
  std::ranges::sort(vertices, {}, RowKey);
  return std::ranges::adjacent_find(vertices) != vertices.end();
}

/// The edges by their starts, without those that are also run the other way.
TEdges UnpairedEdges(const Paths& paths) {
  // An edge cancels against a stored one that runs from its end to its start, so two squares
  // sharing a side leave just their common outline. Closed paths enter each vertex as often as
  // they leave it, and cancelling a pair keeps that balance, so TakeLoop finds a way on from each
  // vertex it reaches.
  TEdges edges;
  for (const Path& path : paths) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      const IntPoint next = path[(i + 1) % path.size()];
      const auto [first, last] = edges.equal_range(RowKey(next));
      const auto opposite = std::find_if(first, last, [&](const auto& edge) { return edge.second == path[i]; });
      if (opposite != last)
        edges.erase(opposite);
      else
        edges.emplace(RowKey(path[i]), next);
    }
  }
  return edges;
}

// Turning left at every choice keeps regions apart that only touch.
Path TakeLoop(TEdges& edges) {
  // Needs at least one edge. The keys hold Y before X, so the start point is put together the
  // other way round.
  Path loop{{edges.begin()->first.second, edges.begin()->first.first}};
  for (auto edge = edges.begin();;) {
    const IntPoint at = edge->second;
    // Erasing each edge as it is walked puts it into one loop only and lets the calls from
    // WithoutSeams come to an end.
    edges.erase(edge);
    if (at == loop.front()) return loop;
    // Must be taken before the new point is appended. Heading east, the way back points west;
    // counter-clockwise from there, straight on is 180 degrees and north 270, so the largest angle
    // is the sharpest left turn.
    const TPoint2D back = ToPoint(loop.back()) - ToPoint(at);
    loop.push_back(at);
    const auto [first, last] = edges.equal_range(RowKey(at));
    edge = std::ranges::max_element(first, last, {}, [&](const auto& candidate) {
      return (ToPoint(candidate.second) - ToPoint(at)).AngleFrom(back);
    });
  }
}

// Clipper can leave a seam where two parts of its result abut.
Paths WithoutSeams(const Paths& solution) {
  Paths split = solution;
  // Splitting only adds vertices that are there already, so a vertex is shared at the end if it was at the start or
  // if anything was split.
  bool touching = HasSharedVertex(split);
  // The right side of |= is evaluated even when touching is already true, so the edges of all four
  // directions are split; || would skip the rest.
  for (const IntPoint direction : kGridDirections) touching |= SplitEdgesAlong(direction, split);
  if (!touching) return solution;
  Paths loops;
  for (TEdges edges = UnpairedEdges(split); !edges.empty();) loops.push_back(TakeLoop(edges));
  return loops;
}

// Takes out vertices that lie on one grid line with both neighbours, among them those that
// SplitEdgesAlong put in. Neighbours are read from the unchanged path, so of 0, 3, 7, 10 along a
// row both 3 and 7 go. Fewer than three points may remain.
Path WithoutStraightCorners(const Path& path) {
  Path corners;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const IntPoint before = path[(i + path.size() - 1) % path.size()];
    const IntPoint at = path[i];
    const IntPoint after = path[(i + 1) % path.size()];
    const bool straight = std::ranges::any_of(kGridDirections, [&](IntPoint direction) {
      const ClipperLib::cInt line = LineKey(at, direction).first;
      return LineKey(before, direction).first == line && LineKey(after, direction).first == line;
    });
    if (!straight) corners.push_back(at);
  }
  return corners;
}

// Clipper lets a loop pass through a point twice. Its own cure for that compares every pair of points.
void AppendSimpleLoops(const Path& path, Paths& loops) {
  // Holds the index in the open part of each point seen there. For A B C D B E, the second B cuts
  // off the loop B C D and leaves A B open, and E then completes A B E.
  std::map<TRowKey, std::size_t> positions;
  Path open;
  for (const IntPoint p : path) {
    const auto [entry, is_new] = positions.try_emplace(RowKey(p), open.size());
    if (is_new) {
      open.push_back(p);
      continue;
    }
    const std::size_t first = entry->second;
    loops.emplace_back(open.begin() + static_cast<std::ptrdiff_t>(first), open.end());
    // The points cut off are forgotten, since their indices no longer hold and they may come up
    // again. The repeated point itself stays open.
    for (; open.size() > first + 1; open.pop_back()) positions.erase(RowKey(open.back()));
  }
  loops.push_back(std::move(open));
}

// Relies on loops that do not cross, so that one point of the hole decides. Midpoints of edges are
// tried because a hole's corners may touch the outer loop; one within a grid step of the boundary
// decides nothing. If all of them lie there, the hole counts as enclosed.
bool Encloses(const TVPolyline2D& outer, const TVPolyline2D& hole) {
  for (int i = 0; i < hole.LineCount(); ++i) {
    const TPointRelation relation = outer.RelationWithPoint(hole.Line(i).EvalPoint(0.5), 1 / kClipScale);
    if (relation != TPointRelation::OnBoundary) return relation == TPointRelation::Inside;
  }
  return true;
}

// Expects the polygons by falling area, each with its outer loop first. A higher index then means
// a smaller loop, so trying candidates from the highest index down finds the innermost one around
// the hole.
void AssignHoles(TVPolyline2DList holes, TVHPolygonList& polygons) {
  if (holes.empty()) return;
  TRTree<int> index;
  for (int i = 0; i < std::ssize(polygons); ++i) index.Insert(i, polygons[i].front().GetBound());
  for (TVPolyline2D& hole : holes) {
    std::vector<int> around = index.Search(TRect2D::AtPoint(hole.front()), 1 / kClipScale);
    if (around.empty()) continue;
    std::ranges::sort(around, std::greater());
    // The largest candidate needs no test: some loop is around every hole.
    const auto owner =
        std::find_if(around.begin(), around.end() - 1, [&](int i) { return Encloses(polygons[i].front(), hole); });
    polygons[*owner].push_back(std::move(hole));
  }
}

TVHPolygonList ToPolygons(const Paths& solution) {
  Paths simple;
  for (const Path& path : WithoutSeams(solution)) AppendSimpleLoops(path, simple);
  std::vector<std::pair<double, TVPolyline2D>> outers;
  TVPolyline2DList holes;
  for (const Path& with_splits : simple) {
    // Comes after the seams are gone, because these vertices are what lets touching edges cancel.
    // Paths left with fewer than three points enclose nothing and are dropped.
    const Path path = WithoutStraightCorners(with_splits);
    if (path.size() < 3) continue;
    TVPolyline2D loop = ToLoop(path);
    const double area = loop.Area();
    // The sign of the area tells the way a loop runs: counter-clockwise ones are outer loops,
    // clockwise ones holes.
    if (area > 0)
      outers.emplace_back(area, std::move(loop));
    else if (area < 0)
      holes.push_back(std::move(loop));
  }
  // AssignHoles depends on this order, and callers that take the first loop as the largest do too.
  std::ranges::stable_sort(outers, std::greater(), [](const auto& outer) { return outer.first; });
  TVHPolygonList polygons;
  for (auto& [area, loop] : outers) polygons.emplace_back().push_back(std::move(loop));
  AssignHoles(std::move(holes), polygons);
  return polygons;
}

ClipperLib::PolyFillType ToClipper(TFillRule rule) {
  if (rule == TFillRule::EvenOdd) return ClipperLib::pftEvenOdd;
  return rule == TFillRule::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftPositive;
}

ClipperLib::JoinType ToClipper(TJoinType join) {
  if (join == TJoinType::Square) return ClipperLib::jtSquare;
  return join == TJoinType::Round ? ClipperLib::jtRound : ClipperLib::jtMiter;
}

Paths Clip(ClipperLib::ClipType operation, const TVPolyline2DList& subject, const TVPolyline2DList& clip,
           TFillRule rule) {
  ClipperLib::Clipper clipper;
  Paths solution;
  // AddPaths answers false when it could use none of the paths, so a subject without area gives an
  // empty result. An unusable clip set is no reason to stop: a difference then leaves the subject.
  if (!clipper.AddPaths(ToPaths(subject), ClipperLib::ptSubject, true)) return solution;
  clipper.AddPaths(ToPaths(clip), ClipperLib::ptClip, true);
  if (!clipper.Execute(operation, solution, ToClipper(rule), ToClipper(rule))) {
    throw EGraphics("The polygons could not be clipped.");
  }
  return solution;
}

// Merges overlapping loops and makes holes run against their outer loops, whichever way the input
// ran. A seam left in place would count as boundary and open into a slit when the region shrinks.
Paths Fill(const TVPolyline2DList& loops) {
  return WithoutSeams(Clip(ClipperLib::ctUnion, loops, {}, TFillRule::NonZero));
}

// Chords finer than the grid would only add points.
double ArcTolerance(double steps, double arc_step) {
  // The height of an arc over its chord. A distance of 10 mm is 1000000 steps and gives about 152
  // for a step of 2 degrees; below some 6600 steps the lower bound of one takes over.
  return std::max(1.0, std::abs(steps) * (1 - std::cos(arc_step / 2)));
}

// The region is in grid steps already, the distance still in millimetres. A region that shrinks
// away altogether gives an empty result.
Paths Offset(const Paths& region, double distance, TJoinType join, double arc_step, double miter_limit) {
  const double steps = ToSteps(distance);
  ClipperLib::ClipperOffset offsetter(miter_limit, ArcTolerance(steps, arc_step));
  offsetter.AddPaths(region, ToClipper(join), ClipperLib::etClosedPolygon);
  Paths solution;
  offsetter.Execute(solution, steps);
  return solution;
}

// The negative dot product tells a reversal from going straight on, where the cross product is
// just as small. From (0, 0) to (10, 0) and back to (5, 0) they are -50 and 0.
bool TurnsBack(IntPoint before, IntPoint at, IntPoint after) {
  const TPoint2D in = ToPoint(at) - ToPoint(before);
  const TPoint2D out = ToPoint(after) - ToPoint(at);
  return in.DotMul(out) < 0 && std::abs(in.CrossMul(out)) <= kReversalSine * in.Length() * out.Length();
}

// Where a path runs back on itself, Clipper may put the join on the wrong side. Two ends there are capped rightly.
Paths SplitAtReversals(const Path& path) {
  // The turning point ends one run and starts the next, so A B A becomes A B and B A. The first
  // and last points are not tested here; Thicken checks the place where a ring closes.
  Paths runs(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    runs.back().push_back(path[i]);
    if (i > 0 && i + 1 < path.size() && TurnsBack(path[i - 1], path[i], path[i + 1])) runs.push_back({path[i]});
  }
  return runs;
}

TVPolyline2DList Thicken(const Path& path, double distance, TJoinType join) {
  if (path.empty()) return {};
  const double steps = ToSteps(distance);
  ClipperLib::ClipperOffset offsetter(kMiterLimit, ArcTolerance(steps, kDefaultArcStep));
  const Paths runs = SplitAtReversals(path);
  // A closed triangle stores four points, hence more than three; that test also keeps the indices
  // below in range. A ring gets a band with a hole and no caps, anything else is capped at the
  // ends of its runs.
  const bool is_ring = runs.size() == 1 && path.size() > 3 && path.front() == path.back() &&
                       !TurnsBack(path[path.size() - 2], path[0], path[1]);
  const ClipperLib::EndType cap = join == TJoinType::Round ? ClipperLib::etOpenRound : ClipperLib::etOpenSquare;
  offsetter.AddPaths(runs, ToClipper(join), is_ring ? ClipperLib::etClosedLine : cap);
  Paths solution;
  offsetter.Execute(solution, steps);
  return ToPolygons(solution).Loops();
}

}  // namespace

TVPolyline2DList Union(const TVPolyline2DList& loops, TFillRule rule) { return NormalizePaths(loops, rule).Loops(); }

TVPolyline2DList Difference(const TVPolyline2DList& subject, const TVPolyline2DList& clip, TFillRule rule) {
  return DifferencePolygons(subject, clip, rule).Loops();
}

TVPolyline2DList Intersection(const TVPolyline2DList& subject, const TVPolyline2DList& clip, TFillRule rule) {
  return IntersectionPolygons(subject, clip, rule).Loops();
}

TVHPolygonList DifferencePolygons(const TVPolyline2DList& subject, const TVPolyline2DList& clip, TFillRule rule) {
  return ToPolygons(Clip(ClipperLib::ctDifference, subject, clip, rule));
}

TVHPolygonList IntersectionPolygons(const TVPolyline2DList& subject, const TVPolyline2DList& clip, TFillRule rule) {
  return ToPolygons(Clip(ClipperLib::ctIntersection, subject, clip, rule));
}

TVHPolygonList NormalizePaths(const TVPolyline2DList& loops, TFillRule rule) {
  return ToPolygons(Clip(ClipperLib::ctUnion, loops, {}, rule));
}

TVPolyline2DList OffsetRegion(const TVPolyline2DList& loops, double distance, TJoinType join, double arc_step) {
  return OffsetPolygons(loops, distance, join, arc_step).Loops();
}

TVHPolygonList OffsetPolygons(const TVPolyline2DList& loops, double distance, TJoinType join, double arc_step) {
  return ToPolygons(Offset(Fill(loops), distance, join, arc_step, kMiterLimit));
}

TVPolyline2DList CloseGaps(const TVPolyline2DList& loops, double distance) {
  const Paths grown = Offset(Fill(loops), distance, TJoinType::Miter, kDefaultArcStep, kSharpMiterLimit);
  // Seams go before shrinking, or the places that grew together would part again. With a distance
  // of 0.5, a gap of 0.8 is grown over and stays closed, while one of 1.2 is still 0.2 wide and
  // returns to 1.2.
  return ToPolygons(Offset(WithoutSeams(grown), -distance, TJoinType::Miter, kDefaultArcStep, kSharpMiterLimit))
      .Loops();
}

TVPolyline2DList TPolyOffsetter::OffsetPolyline(const TVPolyline2D& loop, double distance, TJoinType join,
                                                double arc_step) {
  return OffsetRegion({loop}, distance, join, arc_step);
}

TVPolyline2D TPolyOffsetter::OffsetOutline(const TVPolyline2D& loop, double distance, TJoinType join) {
  Path ring = ToPath(loop);
  // Thicken follows only the stored segments, so without the closing point the last side would be
  // missing.
  if (!ring.empty() && ring.front() != ring.back()) ring.push_back(ring.front());
  // Growing goes through the band because Fill would drop a loop without area. The band's first
  // loop is its outer one, as ToPolygons puts the largest first.
  TVPolyline2DList loops = distance > 0 ? Thicken(ring, distance, join) : OffsetPolyline(loop, distance, join);
  return loops.empty() ? TVPolyline2D() : std::move(loops.front());
}

TVPolyline2DList ThickenOpenPoly(const TVPolyline2D& polyline, double distance) {
  return Thicken(ToPath(polyline), distance, TJoinType::Round);
}

}  // namespace sheetnest
