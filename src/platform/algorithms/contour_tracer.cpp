#include "platform/algorithms/contour_tracer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/algorithms/loop_bands.h"
#include "platform/algorithms/strand_graph.h"

namespace sheetnest {
namespace {

// A loop that is narrower on average is a line drawn there and back.
constexpr double kLeastLoopWidth = 0.0005;
// The direction in which a strand leaves a node is taken over this length, so that a stray first point cannot turn it.
constexpr double kDirectionLength = 0.2;

/// A strand run one way: twice its index, and one more for the way back.
using TStep = int;
using TWalk = std::vector<TStep>;

bool HasArea(const TVPolyline2D& loop) {
  const double least = kLeastLoopWidth * loop.Length() / 2;
  // The lobes of a loop that crosses itself may cancel each other.
  return loop.AreaAbs() > least || EnclosedArea(loop) > least;
}

TTracedFigure FigureOf(int source, const TVPolyline2D& points) {
  TTracedFigure figure;
  figure.Pieces[source].push_back(points);
  figure.Line = points;
  return figure;
}

/// Stretches that were split from each other are joined again.
void AddPiece(TVPolyline2DList& pieces, const TVPolyline2D& points) {
  if (pieces.empty() || pieces.back().back() != points.front()) return pieces.push_back(points);
  pieces.back().insert(pieces.back().end(), points.begin() + 1, points.end());
}

class TContourTracer {
 public:
  TContourTracer(const TStrandGraph& graph, TTracing& tracing)
      : FStrands(graph.Strands),
        FTracing(tracing),
        FLeaving(graph.NodeCount),
        FInContour(FStrands.size()),
        FOnContour(graph.NodeCount),
        FNext(2 * FStrands.size()) {}

  void Trace() {
    // The second round finds the holes that a line ties to their outline. Anything deeper is a lattice of lines.
    for (int round = 0; round < 2; ++round) {
      for (const std::vector<int>& figure : ConnectLooseStrands()) TakeContours(OuterWalk(figure));
    }
    for (const std::vector<int>& figure : ConnectLooseStrands()) AddOpenFigure(figure);
  }

 private:
  [[nodiscard]] int StartOf(TStep step) const { return FStrands[step / 2].Nodes[step % 2]; }
  [[nodiscard]] int EndOf(TStep step) const { return StartOf(step ^ 1); }

  [[nodiscard]] TVPolyline2D PointsOf(TStep step) const {
    TVPolyline2D points = FStrands[step / 2].Points;
    if (step % 2 != 0) points.Reverse();
    return points;
  }

  [[nodiscard]] double DirectionOf(TStep step) const {
    const TVPolyline2D points = PointsOf(step);
    const auto away = std::find_if(points.begin(), points.end() - 1,
                                   [&](TPoint2D point) { return !point.Equals(points.front(), kDirectionLength); });
    return (*away - points.front()).Angle();
  }

  /// Lets each step be followed by the sharpest right turn, and answers the strands of each connected figure.
  std::vector<std::vector<int>> ConnectLooseStrands() {
    for (TWalk& steps : FLeaving) steps.clear();
    for (TStep step = 0; step < std::ssize(FNext); ++step) {
      if (!FInContour[step / 2]) FLeaving[StartOf(step)].push_back(step);
    }
    for (TWalk& steps : FLeaving) {
      if (steps.size() > 2) std::ranges::stable_sort(steps, {}, [this](TStep step) { return DirectionOf(step); });
      for (std::size_t i = 0; i < steps.size(); ++i) FNext[steps[i] ^ 1] = steps[(i + 1) % steps.size()];
    }
    std::vector<std::vector<int>> figures;
    std::vector<bool> seen = FInContour;
    for (int strand = 0; strand < std::ssize(FStrands); ++strand) {
      if (!seen[strand]) figures.push_back(FigureFrom(strand, seen));
    }
    return figures;
  }

  std::vector<int> FigureFrom(int first, std::vector<bool>& seen) const {
    std::vector<int> figure{first};
    seen[first] = true;
    for (std::size_t i = 0; i < figure.size(); ++i) {
      for (const TStep step : {2 * figure[i], 2 * figure[i] + 1}) {
        const int next = FNext[step] / 2;
        if (!seen[next]) figure.push_back(next);
        seen[next] = true;
      }
    }
    std::ranges::sort(figure);
    return figure;
  }

  /// Of the walks that turn right at every node, the one around the figure encloses most.
  [[nodiscard]] TWalk OuterWalk(const std::vector<int>& figure) const {
    std::unordered_map<TStep, bool> walked;
    TWalk outer;
    double outer_area = 0;
    for (const int strand : figure) {
      for (TStep step : {2 * strand, 2 * strand + 1}) {
        TWalk walk;
        for (; !std::exchange(walked[step], true); step = FNext[step]) walk.push_back(step);
        if (walk.empty()) continue;
        const double area = FigureAlong(walk).Line.Area();
        if (!outer.empty() && area <= outer_area) continue;
        outer = std::move(walk);
        outer_area = area;
      }
    }
    return outer;
  }

  [[nodiscard]] TTracedFigure FigureAlong(const TWalk& walk) const {
    TTracedFigure figure;
    for (const TStep step : walk) {
      const TVPolyline2D points = PointsOf(step);
      AddPiece(figure.Pieces[FStrands[step / 2].Source], points);
      const bool meets = !figure.Line.empty() && figure.Line.back().Equals(points.front());
      if (!figure.Line.empty() && !meets) figure.Gaps.push_back({figure.Line.back(), points.front()});
      figure.Line.insert(figure.Line.end(), points.begin() + (meets ? 1 : 0), points.end());
    }
    return figure;
  }

  /// Cuts a loop off the walk each time that it comes back to a node.
  void TakeContours(const TWalk& walk) {
    std::unordered_map<int, std::size_t> place_of;
    TWalk trail;
    std::vector<TWalk> loops;
    for (const TStep step : walk) {
      place_of[StartOf(step)] = trail.size();
      trail.push_back(step);
      const auto back_at = place_of.find(EndOf(step));
      if (back_at == place_of.end()) continue;
      const TWalk loop(trail.begin() + static_cast<std::ptrdiff_t>(back_at->second), trail.end());
      trail.resize(back_at->second);
      for (const TStep passed : loop) place_of.erase(StartOf(passed));
      if (MayBeContour(loop)) loops.push_back(loop);
    }
    for (TWalk& loop : loops) AddContour(std::move(loop));
  }

  /// Not a strand run there and back, and not lines that are strung between the points of a contour.
  [[nodiscard]] bool MayBeContour(const TWalk& loop) const {
    if (loop.size() == 2 && loop[0] / 2 == loop[1] / 2) return false;
    return std::ranges::count_if(loop, [this](TStep step) { return FOnContour[StartOf(step)]; }) < 2;
  }

  void AddContour(TWalk loop) {
    // Where strands cross without a node, a walk may pass one of them in two loops.
    if (std::ranges::any_of(loop, [this](TStep step) { return FInContour[step / 2]; })) return;
    // It begins where a source does, so that none is parted by the seam.
    const auto seam = std::ranges::adjacent_find(
        loop, [this](TStep a, TStep b) { return FStrands[a / 2].Source != FStrands[b / 2].Source; });
    if (seam != loop.end()) std::ranges::rotate(loop, seam + 1);
    TTracedFigure contour = FigureAlong(loop);
    if (!contour.Line.IsClosed()) contour.Gaps.push_back({contour.Line.back(), contour.Line.front()});
    contour.Line.Close();
    if (!HasArea(contour.Line)) return;
    for (const TStep step : loop) FInContour[step / 2] = FOnContour[StartOf(step)] = true;
    FTracing.Contours.push_back(std::move(contour));
  }

  void AddOpenFigure(const std::vector<int>& strands) {
    TTracedFigure& figure = FTracing.Open.emplace_back(LongestRun(OuterWalk(strands)));
    figure.Pieces.Clear();
    for (const int strand : strands) AddPiece(figure.Pieces[FStrands[strand].Source], FStrands[strand].Points);
  }

  /// The longest stretch of the walk between two places where it turns back.
  [[nodiscard]] TTracedFigure LongestRun(TWalk walk) const {
    const auto turns_back = [this](TStep step) { return FNext[step] == (step ^ 1); };
    if (const auto turn = std::ranges::find_if(walk, turns_back); turn != walk.end())
      std::ranges::rotate(walk, turn + 1);
    std::vector<TTracedFigure> runs;
    TWalk run;
    for (const TStep step : walk) {
      run.push_back(step);
      if (turns_back(step) || step == walk.back()) runs.push_back(FigureAlong(std::exchange(run, {})));
    }
    return std::move(*std::ranges::max_element(runs, {}, [](const TTracedFigure& one) { return one.Line.Length(); }));
  }

  const std::vector<TStrand>& FStrands;
  TTracing& FTracing;
  std::vector<TWalk> FLeaving;   ///< For each node, counter-clockwise.
  std::vector<bool> FInContour;  ///< For each strand.
  std::vector<bool> FOnContour;  ///< For each node.
  std::vector<TStep> FNext;
};

}  // namespace

TTracing TraceContours(const TSourcePolylines& polylines, double reach, double overlap) {
  TTracing tracing;
  std::vector<TStrand> strands;
  for (const auto& [source, list] : polylines) {
    for (const TVPolyline2D& points : list) {
      if (points.size() < 2) continue;
      if (points.IsClosed()) {
        (HasArea(points) ? tracing.Contours : tracing.Open).push_back(FigureOf(source, points));
      } else {
        strands.push_back({source, points});
      }
    }
  }
  const TStrandGraph graph = LinkStrands(std::move(strands), reach, overlap);
  TContourTracer(graph, tracing).Trace();
  for (const TStrand& strand : graph.Doubled) tracing.Doubled.push_back(FigureOf(strand.Source, strand.Points));
  return tracing;
}

}  // namespace sheetnest
