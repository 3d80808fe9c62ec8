#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/engine/nofit/outline.h"
#include "platform/engine/nofit/thinning_queue.h"

namespace sheetnest {
namespace {

/// An addition below this share of the loop's area is always worth the point that it saves.
constexpr double kNegligibleShare = 4e-5;
/// A corner that stands out no further than this is rounding.
constexpr double kFlatCorner = 1e-8;

double Turn(TPoint2D a, TPoint2D b, TPoint2D c) { return (b - a).CrossMul(c - b); }

bool Cross(TPoint2D a, TPoint2D b, TPoint2D c, TPoint2D d) {
  return Turn(a, b, c) * Turn(a, b, d) < 0 && Turn(c, d, a) * Turn(c, d, b) < 0;
}

/// The edges of a loop, each named by the corner that it starts from, filed under the cells of a grid that its box
/// meets. An edge that changes is filed again; what was filed before is then skipped. Edges that would take many
/// cells are kept apart and offered to every search.
class TEdgeGrid {
 public:
  TEdgeGrid(const TRect2D& bound, int edges) : FBound(bound), FStamps(edges, 0) {
    const double side = std::max(bound.Width(), bound.Height());
    const double cells_along = std::ceil(std::sqrt(static_cast<double>(edges)));
    FColumns = side > 0 ? std::clamp(static_cast<int>(cells_along * bound.Width() / side), 1, edges) : 1;
    FRows = side > 0 ? std::clamp(static_cast<int>(cells_along * bound.Height() / side), 1, edges) : 1;
    FXScale = bound.Width() > 0 ? FColumns / bound.Width() : 0;
    FYScale = bound.Height() > 0 ? FRows / bound.Height() : 0;
    FHeads.assign(static_cast<std::size_t>(FColumns) * FRows, kNone);
    FEntries.reserve(static_cast<std::size_t>(edges) * 2);
  }

  void File(int edge, const TRect2D& box) {
    const int stamp = ++FStamps[edge];
    const TCells cells = CellsOf(box);
    if (cells.Count() > kWideEdge) {
      // Edges that were filed again leave stale entries, which are swept out before they outnumber the live ones.
      if (std::ssize(FWide) >= FWideSweep) {
        std::erase_if(FWide, [this](const TEntry& wide) { return wide.Stamp != FStamps[wide.Edge]; });
        FWideSweep = std::max<std::ptrdiff_t>(kWideEdge, 2 * std::ssize(FWide));
      }
      FWide.push_back({edge, stamp});
      return;
    }
    for (int row = cells.Row0; row <= cells.Row1; ++row) {
      for (int column = cells.Column0; column <= cells.Column1; ++column) {
        int& head = FHeads[static_cast<std::size_t>(row) * FColumns + column];
        FEntries.push_back({edge, stamp, head});
        head = static_cast<int>(FEntries.size()) - 1;
      }
    }
  }

  void Forget(int edge) { ++FStamps[edge]; }

  /// Whether `stop` answers true for some edge filed under a cell that the box meets, or for a wide one. An edge may be
  /// offered more than once. Answers nothing when the box takes more than `most_cells`.
  template <class Stop>
  std::optional<bool> Search(const TRect2D& box, int most_cells, const Stop& stop) const {
    const TCells cells = CellsOf(box);
    if (cells.Count() > most_cells) return std::nullopt;
    for (const TEntry& wide : FWide) {
      if (wide.Stamp == FStamps[wide.Edge] && stop(wide.Edge)) return true;
    }
    for (int row = cells.Row0; row <= cells.Row1; ++row) {
      for (int column = cells.Column0; column <= cells.Column1; ++column) {
        for (int i = FHeads[static_cast<std::size_t>(row) * FColumns + column]; i != kNone; i = FEntries[i].Next) {
          const TEntry& entry = FEntries[i];
          if (entry.Stamp == FStamps[entry.Edge] && stop(entry.Edge)) return true;
        }
      }
    }
    return false;
  }

 private:
  static constexpr int kNone = -1;
  /// An edge that spans more cells than this is cheaper to offer every time than to file.
  static constexpr int kWideEdge = 16;

  struct TEntry {
    int Edge = 0;
    int Stamp = 0;
    int Next = kNone;
  };
  struct TCells {
    int Column0 = 0;
    int Row0 = 0;
    int Column1 = 0;
    int Row1 = 0;

    [[nodiscard]] long Count() const { return static_cast<long>(Column1 - Column0 + 1) * (Row1 - Row0 + 1); }
  };

  // Clamping keeps the mapping monotonic, so boxes that meet, even beyond the bound, get cells that meet.
  [[nodiscard]] static int CellAlong(double offset, double scale, int cells) {
    const double cell = std::floor(offset * scale);
    return cell < 0 ? 0 : cell >= cells ? cells - 1 : static_cast<int>(cell);
  }
  [[nodiscard]] TCells CellsOf(const TRect2D& box) const {
    return {CellAlong(box.XMin - FBound.XMin, FXScale, FColumns), CellAlong(box.YMin - FBound.YMin, FYScale, FRows),
            CellAlong(box.XMax - FBound.XMin, FXScale, FColumns), CellAlong(box.YMax - FBound.YMin, FYScale, FRows)};
  }

  TRect2D FBound;
  int FColumns = 1;
  int FRows = 1;
  double FXScale = 0;
  double FYScale = 0;
  std::vector<int> FHeads;
  std::vector<TEntry> FEntries;
  std::vector<TEntry> FWide;
  std::ptrdiff_t FWideSweep = kWideEdge;
  std::vector<int> FStamps;
};

/// A point is saved by bridging a hollow corner, or by running the two neighbours of an edge on until they meet.
class TThinner {
 public:
  TThinner(const TVPolyline2D& loop, int indexed_from)
      : FBox(loop.GetBound()),
        FNegligible(kNegligibleShare * loop.AreaAbs()),
        FCount(static_cast<int>(loop.size())),
        FSteps(FCount) {
    for (int i = 0; i < FCount; ++i) FCorners.push_back({loop[i], (i + FCount - 1) % FCount, (i + 1) % FCount});
    for (int i = 0; i < FCount; ++i) Propose(i);
    if (FCount > 3 && FCount >= indexed_from) {
      FEdges.emplace(FBox, FCount);
      for (int i = 0; i < FCount; ++i) FEdges->File(i, EdgeBox(i));
    }
  }

  TVPolyline2D Run(int max_vertices) {
    while (FCount > 3 && !FSteps.IsEmpty() && (FCount > max_vertices || FSteps.First().Area <= FNegligible)) {
      const TThinningStep step = FSteps.TakeFirst();
      if (IsClear(step)) Apply(step);
    }
    TVPolyline2D loop;
    for (const TCorner& corner : FCorners) {
      if (!corner.Dropped) loop.push_back(corner.Point);
    }
    return loop;
  }

 private:
  struct TCorner {
    TPoint2D Point;
    int Prior = 0;
    int Next = 0;
    bool Dropped = false;
    /// Where the corner's step in the queue moves the next corner, if it does.
    std::optional<TPoint2D> Apex;
  };

  void Propose(int index) {
    TCorner& corner = FCorners[index];
    corner.Apex.reset();
    const TPoint2D a = FCorners[corner.Prior].Point;
    const TPoint2D b = corner.Point;
    const TPoint2D c = FCorners[corner.Next].Point;
    const TPoint2D d = FCorners[FCorners[corner.Next].Next].Point;
    if (Turn(a, b, c) <= kFlatCorner * a.DistanceTo(c)) {
      FSteps.Put({std::abs(Turn(a, b, c)) / 2, index});
      return;
    }
    FSteps.Remove(index);
    const double convergence = (b - a).CrossMul(d - c);
    if (Turn(b, c, d) <= 0 || convergence <= 0) return;
    const TPoint2D apex = b + (b - a) * (Turn(b, c, d) / convergence);
    if (!FBox.Contains(apex, kFlatCorner)) return;
    corner.Apex = apex;
    FSteps.Put({Turn(b, apex, c) / 2, index});
  }

  /// Whether the rest of the loop stays out of the triangle that the step adds.
  [[nodiscard]] bool IsClear(const TThinningStep& step) const {
    const TCorner& corner = FCorners[step.Corner];
    const int first = corner.Apex ? step.Corner : corner.Prior;
    const TPoint2D a = FCorners[first].Point;
    const TPoint2D b = corner.Apex.value_or(corner.Point);
    const TPoint2D c = FCorners[corner.Next].Point;
    const double sense = corner.Apex ? 1 : -1;
    TRect2D box = TRect2D::CreateNormalize(a, c);
    box.Extend(b);
    const auto blocks = [&](int edge) {
      const TPoint2D p = FCorners[edge].Point;
      const TPoint2D q = FCorners[FCorners[edge].Next].Point;
      if (!box.IntersectWith(TRect2D::CreateNormalize(p, q))) return false;
      const bool within = sense * Turn(a, b, p) >= 0 && sense * Turn(b, c, p) >= 0 && sense * Turn(c, a, p) >= 0;
      return (within && box.Contains(p)) || (corner.Apex && Cross(b, c, p, q));
    };
    if (FEdges) {
      // The edges from `first` on to the one that leaves `c` are those that the step replaces.
      const auto replaced = [&](int edge) { return edge == first || edge == step.Corner || edge == corner.Next; };
      const std::optional<bool> blocked =
          FEdges->Search(box, FCount, [&](int edge) { return !replaced(edge) && blocks(edge); });
      if (blocked) return !*blocked;
    }
    for (int i = FCorners[corner.Next].Next; i != first; i = FCorners[i].Next) {
      if (blocks(i)) return false;
    }
    return true;
  }

  [[nodiscard]] TRect2D EdgeBox(int edge) const {
    return TRect2D::CreateNormalize(FCorners[edge].Point, FCorners[FCorners[edge].Next].Point);
  }

  void Apply(const TThinningStep& step) {
    TCorner& corner = FCorners[step.Corner];
    corner.Dropped = true;
    FCorners[corner.Prior].Next = corner.Next;
    FCorners[corner.Next].Prior = corner.Prior;
    if (corner.Apex) FCorners[corner.Next].Point = *corner.Apex;
    --FCount;
    if (FEdges) {
      FEdges->Forget(step.Corner);
      FEdges->File(corner.Prior, EdgeBox(corner.Prior));
      if (corner.Apex) FEdges->File(corner.Next, EdgeBox(corner.Next));
    }
    for (const int near : {FCorners[corner.Prior].Prior, corner.Prior, corner.Next, FCorners[corner.Next].Next}) {
      Propose(near);
    }
  }

  TRect2D FBox;
  double FNegligible;
  int FCount;
  std::vector<TCorner> FCorners;
  TThinningQueue FSteps;
  std::optional<TEdgeGrid> FEdges;
};

}  // namespace

TVPolyline2D ThinOutwards(const TVPolyline2D& loop, int max_vertices, int indexed_from) {
  return TThinner(loop, indexed_from).Run(max_vertices);
}

}  // namespace sheetnest
