/*
 * Puts all cuts of a group into one list by running queues of jobs. The constructor makes the
 * queues, then records which jobs must wait for others; the waits are looked up through the edge
 * and face tables, so the clusters' queues must be in place first. Running a queue up to a job
 * first runs, recursively, what each job on the way waits for, and appends the shapes to one
 * common path. The sequence of items drives this: a sharing item advances the clusters it touches
 * as far as its turn, and a last pass empties every queue.
 */
#include "platform/cutting/cut_schedule.h"

#include "platform/kernel/cut_roles.h"
#include "platform/kernel/enclosure.h"

namespace sheetnest {
namespace {

TFigure FigureAsCut(const TWyxShape& shape) {
  TFigure figure = TFigure::Of(shape.GetCompensationShapeIfExist());
  // An uncut channel port takes the contour role away, so the shape is not taken to free what lies
  // within it.
  figure.IsContour = figure.IsContour && !IsUncutPort(shape.GetChannelPort());
  return figure;
}

/// Every item and every cluster is a queue of jobs with an order of its own. A job may wait for jobs of other queues.
class TSchedule {
 public:
  TSchedule(const TCutGraph& graph, const std::vector<TClusterCuts>& clusters)
      : FGraph(graph), FItems(graph.Cuts().Items), FJobOfEdge(graph.Edges().size()), FJobOfFace(graph.Faces().size()) {
    // Items go first so that an item's index is also its queue's index: with 3 items, queues 0 to
    // 2 are theirs and the first cluster gets queue 3.
    for (const TGroupItem& item : FItems) AddQueue(item);
    for (const TClusterCuts& cluster : clusters) AddQueue(cluster);
    for (int item = 0; item < std::ssize(FItems); ++item) WaitForOwnInside(item);
    WaitForEnclosed();
  }

  TWyxShapeList Run(const std::vector<int>& sequence) {
    int turn = 0;
    for (const int item : sequence) {
      // Only sharing items use up a turn, because the strokes carry turns counted over the sharing
      // items alone. In a sequence of loose, sharing, sharing, the last two get turns 0 and 1.
      if (FItems[item].IsShared) TakeTurn(item, turn++);
      RunThrough(LastJobOf(item));
    }
    // Cuts whatever no turn has reached, such as the later strokes of a cluster. Jobs that are
    // done are not repeated, since each queue remembers how far it has come.
    for (int queue = 0; queue < std::ssize(FQueues); ++queue) RunThrough(LastJobOf(queue));
    return std::move(FPath);
  }

 private:
  // An index of -1 means no job. An empty queue or an item without inner jobs yields it, and
  // RunThrough then has nothing to do.
  struct TJobRef {
    int Queue = 0;
    int Index = -1;
  };
  struct TJob {
    TWyxShapeList Shapes;
    int Turn = 0;
    std::vector<TJobRef> WaitsFor;
  };
  struct TQueue {
    std::vector<TJob> Jobs;
    int InnerCount = 0;  ///< How many jobs of a sharing item come before its outlines.
    int Done = 0;
    bool IsRunning = false;
  };

  void AddQueue(const TGroupItem& item) {
    TQueue& queue = FQueues.emplace_back();
    for (const auto& shape : item.WholeShapes) {
      queue.Jobs.push_back({.Shapes = {CloneOf(*shape)}});
      // The whole shapes of a sharing item arrive with their outlines last, so this count is also
      // the index of the first outline.
      if (!IsFilledOutline(*shape)) ++queue.InnerCount;
    }
  }

  void AddQueue(const TClusterCuts& cluster) {
    TQueue& queue = FQueues.emplace_back();
    for (int i = 0; i < std::ssize(cluster.Strokes); ++i) {
      const TWalkStroke& stroke = cluster.Strokes[i];
      const TJobRef job{static_cast<int>(FQueues.size()) - 1, i};
      queue.Jobs.push_back({.Shapes = cluster.Curves[i], .Turn = stroke.Turn});
      for (const TWalkStep& step : stroke.Steps) FJobOfEdge[TCutGraph::EdgeOf(step.Half)] = job;
      for (const int face : stroke.FreedFaces) FJobOfFace[face] = job;
    }
  }

  [[nodiscard]] TJobRef LastJobOf(int queue) const { return {queue, static_cast<int>(FQueues[queue].Jobs.size()) - 1}; }
  [[nodiscard]] TJobRef LastInnerJobOf(int item) const { return {item, FQueues[item].InnerCount - 1}; }
  [[nodiscard]] int QueueOfSide(int side) const {
    return FJobOfEdge[TCutGraph::EdgeOf(FGraph.Sides()[side].Half)].Queue;
  }
  void Wait(TJobRef job, TJobRef first) { FQueues[job.Queue].Jobs[job.Index].WaitsFor.push_back(first); }

  /// The job that frees what lies inside the side; where the contour does not close, the one that cuts the side.
  [[nodiscard]] TJobRef JobFreeing(int side, bool clockwise) const {
    const int half = FGraph.Sides()[side].Half;
    // The inside of a clockwise contour lies to the right of its sides, so the opposite half-edge
    // is asked for the face on its left.
    const int face = FGraph.FaceLeftOf(clockwise ? TCutGraph::Opposite(half) : half);
    return FGraph.IsOuterFace(face) ? FJobOfEdge[TCutGraph::EdgeOf(half)] : FJobOfFace[face];
  }

  /// A part's marks and texts need not lie inside its outline, nor need that be one curve.
  void WaitForOwnInside(int item) {
    if (!FItems[item].IsShared) return;
    std::vector<TJobRef> shared_holes;
    std::vector<TJobRef> outline_jobs;
    // The first whole outline is enough: the later ones follow it in the same queue and so are
    // held back with it.
    if (FQueues[item].InnerCount < std::ssize(FQueues[item].Jobs))
      outline_jobs.push_back({item, FQueues[item].InnerCount});
    for (const int index : FItems[item].Contours) {
      const TContour& contour = FGraph.Cuts().Contours[index];
      if (!contour.IsShared) continue;
      const bool is_outline = IsFilledOutline(*contour.Drawn);
      const bool clockwise = contour.Cut->GetIsClockWise();
      // The outline waits for the hole's whole cluster, not just for the hole. Where the outline
      // is cut in that same cluster, the wait has no effect and the cluster's own order decides.
      if (!is_outline) shared_holes.push_back(LastJobOf(QueueOfSide(FGraph.SidesOf(index).front())));
      for (const int side : FGraph.SidesOf(index)) {
        Wait(JobFreeing(side, clockwise), LastInnerJobOf(item));
        if (is_outline) outline_jobs.push_back(JobFreeing(side, clockwise));
      }
    }
    // The pairs are made only now because a hole may come after an outline in the list of
    // contours.
    for (const TJobRef job : outline_jobs) {
      for (const TJobRef hole : shared_holes) Wait(job, hole);
    }
  }

  void WaitForEnclosed() {
    std::vector<TFigure> figures;
    std::vector<TJobRef> jobs;
    for (int item = 0; item < std::ssize(FItems); ++item) {
      for (int i = 0; FItems[item].IsPart && i < std::ssize(FItems[item].WholeShapes); ++i) {
        figures.push_back(FigureAsCut(*FItems[item].WholeShapes[i]));
        jobs.push_back({item, i});
      }
    }
    // An outer face stands for its whole cluster, as something that may lie inside; the others are contours.
    for (int face = 0; face < std::ssize(FGraph.Faces()); ++face) {
      const bool is_outer = FGraph.IsOuterFace(face);
      figures.push_back({FGraph.LoopOf(face).GetBound(), !is_outer, [this, face] { return FGraph.LoopOf(face); }});
      const int queue = FJobOfEdge[TCutGraph::EdgeOf(FGraph.Faces()[face].front())].Queue;
      jobs.push_back(is_outer ? LastJobOf(queue) : FJobOfFace[face]);
    }
    const std::vector<int> parents = FindEnclosures(figures);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      if (parents[i] < 0) continue;
      // Queue indexes below the number of items belong to items. An enclosed part that shares
      // nothing is finished completely before the enclosing cut; otherwise only the job of the
      // enclosed figure itself is brought forward.
      const bool stays_whole = jobs[i].Queue < std::ssize(FItems) && !FItems[jobs[i].Queue].IsShared;
      Wait(jobs[parents[i]], stays_whole ? LastJobOf(jobs[i].Queue) : jobs[i]);
    }
  }

  void TakeTurn(int item, int turn) {
    RunThrough(LastInnerJobOf(item));
    for (const int contour : FItems[item].Contours) {
      if (FGraph.SidesOf(contour).empty()) continue;
      const int index = QueueOfSide(FGraph.SidesOf(contour).front());
      const TQueue& queue = FQueues[index];
      // The jobs must be in order of rising turn for this search. With turns 0, 0, 1, 3 and turn 1
      // it finds index 3, so the queue runs through job 2; if every job is due later, the result
      // is -1 and nothing runs.
      const auto due = std::ranges::upper_bound(queue.Jobs, turn, {}, &TJob::Turn);
      RunThrough({index, static_cast<int>(due - queue.Jobs.begin()) - 1});
    }
  }

  // A wait that leads back to a running queue returns at once, so waits in a circle come to an end
  // instead of recursing for ever.
  void RunThrough(TJobRef last) {
    TQueue& queue = FQueues[last.Queue];
    // Within a queue, its own order holds.
    if (std::exchange(queue.IsRunning, true)) return;
    for (; queue.Done <= last.Index; ++queue.Done) {
      const TJob& job = queue.Jobs[queue.Done];
      for (const TJobRef first : job.WaitsFor) RunThrough(first);
      FPath.insert(FPath.end(), job.Shapes.begin(), job.Shapes.end());
    }
    queue.IsRunning = false;
  }

  const TCutGraph& FGraph;
  const std::vector<TGroupItem>& FItems;
  std::vector<TQueue> FQueues;
  std::vector<TJobRef> FJobOfEdge;
  std::vector<TJobRef> FJobOfFace;
  TWyxShapeList FPath;
};

}  // namespace

TWyxShapeList ScheduleCuts(const TCutGraph& graph, const std::vector<TClusterCuts>& clusters,
                           const std::vector<int>& sequence) {
  return TSchedule(graph, clusters).Run(sequence);
}

}  // namespace sheetnest
