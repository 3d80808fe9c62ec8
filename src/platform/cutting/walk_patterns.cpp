#include "platform/cutting/walk_patterns.h"

#include <map>

namespace sheetnest {
namespace {

/// The sine of the angle up to which two directions are one.
constexpr double kParallel = 0.001;

using THalves = std::vector<int>;
using THalfTest = std::function<bool(int half)>;

std::vector<TWalkStep> StepsRound(const TCutGraph& graph, int contour) {
  std::vector<TWalkStep> steps;
  for (const int side : graph.SidesOf(contour)) steps.push_back({graph.Sides()[side].Half, side});
  return steps;
}

THalves Reversed(THalves halves) {
  std::ranges::reverse(halves);
  std::ranges::transform(halves, halves.begin(), TCutGraph::Opposite);
  return halves;
}

/// Of the open halves that pass the test, the one that turns least from `half`; -1 for none.
int StraightestAfter(const TClusterWalk& walk, int half, const THalfTest& test) {
  const TCutGraph& graph = walk.Graph();
  const TPoint2D arriving = -graph.Heading(TCutGraph::Opposite(half));
  int best = -1;
  for (const int next : graph.Leaving(graph.EndOf(half))) {
    if (!walk.IsOpen(next) || !test(next)) continue;
    if (best < 0 || arriving.DotMul(graph.Heading(next)) > arriving.DotMul(graph.Heading(best))) best = next;
  }
  return best;
}

/// Takes `first`, and then the straightest way on for as long as there is one.
THalves TakeTrail(TClusterWalk& walk, int first, const THalfTest& test) {
  THalves trail;
  for (int half = first; half >= 0; half = StraightestAfter(walk, half, test)) {
    walk.Take(half);
    trail.push_back(half);
  }
  return trail;
}

/// Plans long strokes from the last to the first, entering only faces that the later strokes leave joined to the sheet.
class TLongStrokes {
 public:
  explicit TLongStrokes(TClusterWalk& walk) : FWalk(walk), FGraph(walk.Graph()) {
    Join(walk.Cluster().OuterFace);
    for (const int edge : walk.Cluster().Edges) {
      if (!walk.IsOpen(2 * edge)) JoinBeside(2 * edge);
    }
  }

  void Run() {
    std::vector<THalves> trails;
    for (int half = NextStart(); half >= 0; half = NextStart()) {
      THalves& trail = trails.emplace_back();
      for (; half >= 0; half = StraightestAfter(FWalk, half, [this](int next) { return IsHeld(next); })) {
        FWalk.Take(half);
        JoinBeside(half);
        trail.push_back(half);
      }
    }
    for (auto trail = trails.rbegin(); trail != trails.rend(); ++trail) FWalk.AddStroke(Reversed(*trail));
  }

 private:
  void Join(int face) {
    if (!FJoined.insert(face).second) return;
    for (const int half : FGraph.Faces()[face]) {
      for (THalves* starts : {&FOddStarts, &FStarts}) starts->insert(starts->end(), {half, TCutGraph::Opposite(half)});
    }
  }

  void JoinBeside(int half) {
    Join(FGraph.FaceLeftOf(half));
    Join(FGraph.FaceLeftOf(TCutGraph::Opposite(half)));
  }

  [[nodiscard]] bool IsHeld(int half) const {
    return FJoined.contains(FGraph.FaceLeftOf(half)) || FJoined.contains(FGraph.FaceLeftOf(TCutGraph::Opposite(half)));
  }

  /// Some stroke must end wherever an odd number of edges meet, so beginning there costs no further one.
  int NextStart() {
    const auto is_open = [this](int half) { return FWalk.IsOpen(half); };
    for (; !FOddStarts.empty(); FOddStarts.pop_back()) {
      const int half = FOddStarts.back();
      if (is_open(half) && std::ranges::count_if(FGraph.Leaving(FGraph.StartOf(half)), is_open) % 2 != 0) return half;
    }
    while (!FStarts.empty() && !is_open(FStarts.back())) FStarts.pop_back();
    return FStarts.empty() ? -1 : FStarts.back();
  }

  TClusterWalk& FWalk;
  const TCutGraph& FGraph;
  std::unordered_set<int> FJoined;
  THalves FOddStarts;
  THalves FStarts;
};

/// The patterns of straight lines. They are laid out by the longest shared edge, so they turn with the group.
class TLineWalk {
 public:
  TLineWalk(TClusterWalk& walk, bool rungs_along_x) : FWalk(walk), FGraph(walk.Graph()), FOrigin(walk.Position()) {
    for (const int edge : walk.Cluster().Edges) {
      FBox.Extend(FGraph.PathOf(edge).GetBound());
      if (IsShared(2 * edge)) FShared.push_back(2 * edge);
    }
    if (FShared.empty()) return;
    const auto length = [this](int half) { return FGraph.LengthOf(TCutGraph::EdgeOf(half)); };
    FRung = FGraph.Heading(std::ranges::max(FShared, {}, length));
    const bool is_along_x = std::abs(FRung.X) > std::abs(FRung.Y);
    const auto is_across = [this](int half) { return Runs(half, FRung.TurnedLeft()); };
    if (is_along_x != rungs_along_x && std::ranges::any_of(FShared, is_across)) FRung = FRung.TurnedLeft();
  }

  [[nodiscard]] bool AllSharedAre(const THalfTest& test) const { return std::ranges::all_of(FShared, test); }
  [[nodiscard]] bool IsShared(int half) const { return FGraph.IsShared(TCutGraph::EdgeOf(half)); }
  [[nodiscard]] bool IsStraight(int half) const { return FGraph.IsStraight(TCutGraph::EdgeOf(half)); }
  [[nodiscard]] bool IsRung(int half) const { return Runs(half, FRung); }
  [[nodiscard]] bool IsRail(int half) const { return Runs(half, FRung.TurnedLeft()); }

  /// Each straight line through an edge that passes `seeds`, as far as its edges pass `extends`. Parallel lines follow
  /// one another across the group, each from its nearer end.
  void AddLines(const THalfTest& seeds, const THalfTest& extends) {
    std::map<std::pair<long, long>, std::vector<THalves>> lines;
    for (const int edge : FWalk.Cluster().Edges) {
      const int half = 2 * edge;
      if (!FWalk.IsOpen(half) || !IsStraight(half) || !seeds(half)) continue;
      const TPoint2D heading = FGraph.Heading(half);
      const long direction = std::lround(heading.AngleFrom(FRung) / kPi * kDirections) % kDirections;
      const TPoint2D across = Sweep(FRung.Rotated(kPi * static_cast<double>(direction) / kDirections));
      const double offset = across.DotMul(StartPoint(half) - FOrigin);
      lines[{direction, std::lround(offset / kLaneWidth)}].push_back(TakeLine(half, extends));
    }
    for (auto& [place, lane] : lines) AddLane(lane);
  }

  /// Up one rung, on to the next and down that one, from the side of the first part to the other.
  void AddWaves() {
    const TPoint2D sweep = Sweep(FRung);
    THalves rungs;
    std::ranges::copy_if(FShared, std::back_inserter(rungs), [this](int half) { return !IsRail(half); });
    std::ranges::stable_sort(rungs, {}, [&](int half) { return sweep.DotMul(StartPoint(half) + EndPoint(half)); });
    for (const int rung : rungs) {
      if (!FWalk.IsOpen(rung)) continue;
      THalves wave = TakeLine(rung, [this](int half) { return IsShared(half); });
      if (sweep.DotMul(FGraph.Heading(rung)) < -kParallel) wave = Reversed(wave);
      for (int next = NextOfWave(wave.back(), sweep); next >= 0; next = NextOfWave(next, sweep)) {
        FWalk.Take(next);
        wave.push_back(next);
      }
      FWalk.AddStroke(wave);
    }
  }

 private:
  // Lines are sorted into this many directions in half a turn, and into lanes of this width.
  static constexpr long kDirections = 180;
  static constexpr double kLaneWidth = 0.1;

  [[nodiscard]] TPoint2D StartPoint(int half) const { return FGraph.PointOf(FGraph.StartOf(half)); }
  [[nodiscard]] TPoint2D EndPoint(int half) const { return FGraph.PointOf(FGraph.EndOf(half)); }
  [[nodiscard]] bool Runs(int half, TPoint2D direction) const {
    return IsStraight(half) && FGraph.Heading(half).IsParallelTo(direction, kParallel);
  }

  /// Across that direction, away from the first part.
  [[nodiscard]] TPoint2D Sweep(TPoint2D direction) const {
    const TPoint2D across = direction.TurnedRight();
    return across.DotMul(FBox.Center() - FOrigin) < 0 ? -across : across;
  }

  THalves TakeLine(int through, const THalfTest& extends) {
    const auto ahead_of = [&](int from) {
      return TakeTrail(FWalk, from, [&](int half) {
        return IsStraight(half) && extends(half) &&
               FGraph.Heading(half).IsParallelTo(FGraph.Heading(from), kParallel, true);
      });
    };
    THalves line = Reversed(ahead_of(TCutGraph::Opposite(through)));
    line.pop_back();
    std::ranges::copy(ahead_of(through), std::back_inserter(line));
    return line;
  }

  void AddLane(std::vector<THalves>& lines) {
    const TPoint2D along = FGraph.Heading(lines.front().front());
    for (THalves& line : lines) {
      if (along.DotMul(FGraph.Heading(line.front())) < 0) line = Reversed(line);
    }
    std::ranges::stable_sort(lines, {}, [&](const THalves& line) { return along.DotMul(StartPoint(line.front())); });
    const TPoint2D position = FWalk.Position();
    const bool backwards =
        position.DistanceTo(EndPoint(lines.back().back())) < position.DistanceTo(StartPoint(lines.front().front()));
    if (backwards) std::ranges::reverse(lines);
    for (const THalves& line : lines) FWalk.AddStroke(backwards ? Reversed(line) : line);
  }

  [[nodiscard]] int NextOfWave(int half, TPoint2D sweep) const {
    const int rung = StraightestAfter(FWalk, half, [this](int next) { return IsShared(next); });
    if (rung >= 0) return rung;
    return StraightestAfter(FWalk, half, [&](int next) { return sweep.DotMul(FGraph.Heading(next)) > kParallel; });
  }

  TClusterWalk& FWalk;
  const TCutGraph& FGraph;
  TPoint2D FOrigin;
  TRect2D FBox;
  THalves FShared;
  TPoint2D FRung{0, 1};
};

/// What is left inside the outer boundary, such as the rims of the scrap between parts.
void WalkInnerRest(TClusterWalk& walk) {
  const TCutGraph& graph = walk.Graph();
  const auto is_inner = [&](const TWalkStep& step) {
    return graph.FaceLeftOf(step.Half) != walk.Cluster().OuterFace &&
           graph.FaceLeftOf(TCutGraph::Opposite(step.Half)) != walk.Cluster().OuterFace;
  };
  for (const int contour : walk.Contours()) walk.AddRuns(StepsRound(graph, contour), walk.FirstTurn(), is_inner);
}

}  // namespace

void WalkPartByPart(TClusterWalk& walk) {
  for (const int contour : walk.Contours()) {
    walk.AddRuns(StepsRound(walk.Graph(), contour), walk.TurnOf(contour), [](const TWalkStep&) { return true; });
  }
}

void WalkOpenTowardsLaterParts(TClusterWalk& walk) {
  const TCutGraph& graph = walk.Graph();
  for (const int contour : walk.Contours()) {
    const int turn = walk.TurnOf(contour);
    // A part that closes all round must first free the earlier ones.
    std::vector<TWalkStep> steps = StepsRound(graph, contour);
    const auto is_shared = [&](const TWalkStep& step) { return graph.IsShared(TCutGraph::EdgeOf(step.Half)); };
    if (graph.Cuts().Contours[contour].Cut->GetIsClosed()) {
      std::ranges::rotate(steps, std::ranges::find_if_not(steps, is_shared));
      std::ranges::rotate(steps, std::ranges::find_if(steps, is_shared));
    }
    walk.AddRuns(steps, turn, [&](const TWalkStep& step) {
      return std::ranges::all_of(graph.Edges()[TCutGraph::EdgeOf(step.Half)].Sides,
                                 [&](int side) { return walk.TurnOf(graph.Sides()[side].Contour) <= turn; });
    });
  }
}

void WalkLongStrokes(TClusterWalk& walk) { TLongStrokes(walk).Run(); }

bool WalkLadder(TClusterWalk& walk, bool rungs_along_x) {
  TLineWalk lines(walk, rungs_along_x);
  if (!lines.AllSharedAre([&](int half) { return lines.IsRung(half) || lines.IsRail(half); })) return false;
  const auto is_shared = [&](int half) { return lines.IsShared(half); };
  lines.AddLines(is_shared, is_shared);
  WalkInnerRest(walk);
  return true;
}

bool WalkStraightLines(TClusterWalk& walk, bool first_along_x) {
  TLineWalk lines(walk, first_along_x);
  if (!lines.AllSharedAre([&](int half) { return lines.IsStraight(half); })) return false;
  const auto any = [](int) { return true; };
  lines.AddLines([&](int half) { return lines.IsShared(half); }, any);
  WalkInnerRest(walk);
  // Sides that several parts have in line are lines too; a part's own corners and curves are left to go round.
  const TCutGraph& graph = walk.Graph();
  const auto passes_a_junction = [&](int half) {
    const auto goes_on = [&](int next) {
      return graph.Heading(next).IsParallelTo(graph.Heading(half), kParallel, true);
    };
    return graph.Leaving(graph.EndOf(half)).size() > 2 && StraightestAfter(walk, half, goes_on) >= 0;
  };
  lines.AddLines([&](int half) { return passes_a_junction(half) || passes_a_junction(TCutGraph::Opposite(half)); },
                 any);
  return true;
}

bool WalkWave(TClusterWalk& walk, bool rungs_along_x) {
  TLineWalk lines(walk, rungs_along_x);
  if (!lines.AllSharedAre([&](int half) { return lines.IsStraight(half); })) return false;
  const auto is_shared = [&](int half) { return lines.IsShared(half); };
  lines.AddLines([&](int half) { return is_shared(half) && lines.IsRail(half); }, is_shared);
  lines.AddWaves();
  WalkInnerRest(walk);
  return true;
}

}  // namespace sheetnest
