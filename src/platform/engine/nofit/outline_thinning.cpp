#include <algorithm>
#include <optional>
#include <queue>

#include "platform/engine/nofit/outline.h"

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

/// A point is saved by bridging a hollow corner, or by running the two neighbours of an edge on until they meet.
class TThinner {
 public:
  explicit TThinner(const TVPolyline2D& loop)
      : FBox(loop.GetBound()), FNegligible(kNegligibleShare * loop.AreaAbs()), FCount(static_cast<int>(loop.size())) {
    for (int i = 0; i < FCount; ++i) FCorners.push_back({loop[i], (i + FCount - 1) % FCount, (i + 1) % FCount});
    for (int i = 0; i < FCount; ++i) Propose(i);
  }

  TVPolyline2D Run(int max_vertices) {
    while (FCount > 3 && !FSteps.empty() && (FCount > max_vertices || FSteps.top().Area <= FNegligible)) {
      const TStep step = FSteps.top();
      FSteps.pop();
      if (step.Version == FCorners[step.Corner].Version && IsClear(step)) Apply(step);
    }
    TVPolyline2D loop;
    for (const TCorner& corner : FCorners) {
      if (corner.Version != kDropped) loop.push_back(corner.Point);
    }
    return loop;
  }

 private:
  static constexpr int kDropped = -1;

  struct TCorner {
    TPoint2D Point;
    int Prior = 0;
    int Next = 0;
    int Version = 0;
  };
  /// Drops a corner; with an apex, the next corner moves there.
  struct TStep {
    double Area = 0;
    int Corner = 0;
    int Version = 0;
    std::optional<TPoint2D> Apex;

    bool operator<(const TStep& other) const { return Area != other.Area ? Area > other.Area : Corner > other.Corner; }
  };

  void Propose(int index) {
    TCorner& corner = FCorners[index];
    ++corner.Version;
    const TPoint2D a = FCorners[corner.Prior].Point;
    const TPoint2D b = corner.Point;
    const TPoint2D c = FCorners[corner.Next].Point;
    const TPoint2D d = FCorners[FCorners[corner.Next].Next].Point;
    if (Turn(a, b, c) <= kFlatCorner * a.DistanceTo(c)) {
      FSteps.push({std::abs(Turn(a, b, c)) / 2, index, corner.Version});
      return;
    }
    const double convergence = (b - a).CrossMul(d - c);
    if (Turn(b, c, d) <= 0 || convergence <= 0) return;
    const TPoint2D apex = b + (b - a) * (Turn(b, c, d) / convergence);
    if (FBox.Contains(apex, kFlatCorner)) FSteps.push({Turn(b, apex, c) / 2, index, corner.Version, apex});
  }

  /// Whether the rest of the loop stays out of the triangle that the step adds.
  [[nodiscard]] bool IsClear(const TStep& step) const {
    const TCorner& corner = FCorners[step.Corner];
    const int first = step.Apex ? step.Corner : corner.Prior;
    const TPoint2D a = FCorners[first].Point;
    const TPoint2D b = step.Apex.value_or(corner.Point);
    const TPoint2D c = FCorners[corner.Next].Point;
    const double sense = step.Apex ? 1 : -1;
    TRect2D box = TRect2D::CreateNormalize(a, c);
    box.Extend(b);
    for (int i = FCorners[corner.Next].Next; i != first; i = FCorners[i].Next) {
      const TPoint2D p = FCorners[i].Point;
      const TPoint2D q = FCorners[FCorners[i].Next].Point;
      if (!box.IntersectWith(TRect2D::CreateNormalize(p, q))) continue;
      const bool within = sense * Turn(a, b, p) >= 0 && sense * Turn(b, c, p) >= 0 && sense * Turn(c, a, p) >= 0;
      if ((within && box.Contains(p)) || (step.Apex && Cross(b, c, p, q))) return false;
    }
    return true;
  }

  void Apply(const TStep& step) {
    TCorner& corner = FCorners[step.Corner];
    corner.Version = kDropped;
    FCorners[corner.Prior].Next = corner.Next;
    FCorners[corner.Next].Prior = corner.Prior;
    if (step.Apex) FCorners[corner.Next].Point = *step.Apex;
    --FCount;
    for (const int near : {FCorners[corner.Prior].Prior, corner.Prior, corner.Next, FCorners[corner.Next].Next}) {
      Propose(near);
    }
  }

  TRect2D FBox;
  double FNegligible;
  int FCount;
  std::vector<TCorner> FCorners;
  std::priority_queue<TStep> FSteps;
};

}  // namespace

TVPolyline2D ThinOutwards(const TVPolyline2D& loop, int max_vertices) { return TThinner(loop).Run(max_vertices); }

}  // namespace sheetnest
