#include "platform/algorithms/profiler.h"

#include <algorithm>
#include <optional>

#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/simplify.h"

namespace sheetnest {
namespace {

constexpr double kDiscRadius = 0.25;
constexpr double kMinPocketArea = 4;
// Thinning moves a boundary by no more than this length, nor by more than this share of the loop's width.
constexpr double kThinningTolerance = 0.02;
constexpr double kThinningShare = 0.01;
// Holds together the pieces of an outline that crosses or touches itself.
constexpr double kBindingWidth = 0.001;
constexpr double kGridNoise = 2 / kClipScale;
constexpr double kStraightness = 1e-9;
// The rolled loop runs along the outline nearly everywhere. Drawn in by this much it shares no edge with it, which
// the clipper would otherwise pair up one by one, at a cost that grows with the square of the points.
constexpr double kPocketInset = 10 / kClipScale;

struct TCorner {
  TPoint2D Point;
  double Moved = 0;  ///< How far the edge that starts here may already be from the original.
};

/// One corner to stand for `b` and `c` that moves the boundary to its right only: `c` itself when `b` is a dent, or
/// the point where the outer edges meet when both bulge.
std::optional<TCorner> MergeCorners(const TCorner& a, const TCorner& b, const TCorner& c, const TCorner& d) {
  const TPoint2D in = b.Point - a.Point;
  const TPoint2D middle = c.Point - b.Point;
  const TPoint2D out = d.Point - c.Point;
  const double moved = std::max({a.Moved, b.Moved, c.Moved});
  if (in.CrossMul(middle) <= 0) {
    return TCorner{c.Point, moved + TLine2D{a.Point, c.Point}.GetClosedPointTo(b.Point).Distance};
  }
  if (middle.CrossMul(out) <= 0 || in.CrossMul(out) <= 0) return std::nullopt;
  const TPoint2D apex = b.Point + in * (middle.CrossMul(out) / in.CrossMul(out));
  return TCorner{apex, moved + TLine2D{b.Point, c.Point}.GetClosedPointTo(apex).Distance};
}

// A corner takes part in one merge a pass, which spreads the remaining corners evenly.
bool MergeOnePass(std::vector<TCorner>& ring, double tol) {
  constexpr std::size_t kFewestCorners = 4;
  std::vector<TCorner> kept{ring.front()};
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const std::size_t remaining = kept.size() + ring.size() - i;
    std::optional<TCorner> merged;
    if (remaining > kFewestCorners && i + 1 < ring.size()) {
      merged = MergeCorners(kept.back(), ring[i], ring[i + 1], ring[(i + 2) % ring.size()]);
    }
    if (merged && merged->Moved <= tol) {
      kept.back().Moved = merged->Moved;
      kept.push_back(*merged);
      ++i;
    } else {
      kept.push_back(ring[i]);
    }
  }
  const bool changed = kept.size() < ring.size();
  ring = std::move(kept);
  return changed;
}

/// A simple loop with fewer points, nowhere to the left of the given one.
TVPolyline2D ThinToTheRight(TVPolyline2D loop) {
  loop.Close();
  TVPolylineOptimizer::Simplify(loop, kStraightness);
  const TRect2D box = loop.GetBound();
  const double tol = std::min(kThinningTolerance, kThinningShare * std::min(box.Width(), box.Height()));
  std::vector<TCorner> ring;
  for (int i = 0; i < loop.LineCount(); ++i) ring.push_back({loop[i]});
  while (MergeOnePass(ring, tol)) {
  }
  if (std::ssize(ring) == loop.LineCount()) return loop;

  TVPolyline2D thinned;
  for (const TCorner& corner : ring) thinned.push_back(corner.Point);
  thinned.Close();
  // In a neck narrower than the tolerance the two sides may have run into each other.
  const bool sound = TPolygonBasicAlgo::IsSimple(thinned) && thinned.IsClockwise() == loop.IsClockwise();
  return sound ? thinned : loop;
}

/// Counter-clockwise. Without a slit the points stay as they are, off the clipping grid.
TVPolyline2D CloseSlits(TVPolyline2D outline) {
  outline.Close();
  outline.SetIsClockwise(false);
  if (!TPolygonBasicAlgo::IsSimple(outline)) outline = TPolyOffsetter::OffsetOutline(outline, kBindingWidth);
  TVPolyline2DList loops = CloseGaps({outline}, kDiscRadius);
  if (loops.empty() || loops.front().Area() - outline.Area() <= kGridNoise * outline.Length()) return outline;
  // Shrinking back may have clipped a sharp tip.
  const TVHPolygonList closed = NormalizePaths({loops.front(), outline});
  return closed.size() == 1 ? closed.front().front() : outline;
}

TVPolyline2DList FindPockets(const TVPolyline2D& outline, const TVPolyline2D& rolled) {
  TVPolyline2DList pockets;
  if (rolled.AreaAbs() - outline.AreaAbs() < kMinPocketArea) return pockets;
  const TVPolyline2DList filled =
      Difference(TPolyOffsetter::OffsetPolyline(rolled, -kPocketInset, TJoinType::Miter), {outline});
  const TVPolyline2DList wide = Intersection(CloseGaps(filled, -kDiscRadius), filled);
  for (TVHPolygon& pocket : NormalizePaths(wide)) {
    if (pocket.size() == 1 && pocket.Area() >= kMinPocketArea) pockets.push_back(std::move(pocket.front()));
  }
  return pockets;
}

}  // namespace

TDiscRoller::TDiscRoller(TVPolyline2D outline) : FOutline(std::move(outline)) {}

void TDiscRoller::Process() {
  if (FOutline.empty()) return;
  const TVPolyline2D rolled = CloseSlits(FOutline);
  FPieces = FindPockets(FOutline, rolled);
  FResult = ThinToTheRight(rolled);
  FResult.SetIsClockwise(FOutline.IsClockwise());
}

TPolyInterProfile::TPolyInterProfile(TVPolyline2D hole) : FHole(std::move(hole)) {}

void TPolyInterProfile::Process() {
  std::optional<TVPolyline2D> hole = TPolygonBasicAlgo::IsSimple(FHole) ? FHole : SimplifyAndGetMax(FHole);
  if (!hole) return;
  hole->Close();
  hole->SetIsClockwise(true);
  FResult = ThinToTheRight(*hole);
  FResult.SetIsClockwise(FHole.IsClockwise());
}

}  // namespace sheetnest
