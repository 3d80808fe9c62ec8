#include "platform/algorithms/symmetry.h"

#include <algorithm>

#include "containers/rtree.h"

namespace sheetnest {
namespace {

// An angle this close below a full turn is no turn.
constexpr double kAngleNoise = 1e-9;

TVPolyline2D CenteredOnMean(TVPolyline2D points) {
  TPoint2D sum;
  for (const TPoint2D p : points) sum += p;
  points.Translate(-sum / static_cast<double>(points.size()));
  return points;
}

TPoint2D FarthestFromOrigin(const TVPolyline2D& points) { return std::ranges::max(points, {}, &TPoint2D::MagSqr); }

/// Pairs the points off after the turn, and answers the turn that suits all the pairs best.
std::optional<double> FitTurn(const TVPolyline2D& first, const TVPolyline2D& second, const TRTree<int>& second_index,
                              double turn, double tol) {
  std::vector<bool> taken(second.size());
  TPoint2D mean_turn;
  for (const TPoint2D p : first) {
    const TPoint2D turned = p.Rotated(turn);
    std::vector<int> near = second_index.Search(TRect2D::AtPoint(turned), tol);
    std::erase_if(near, [&](int i) { return taken[i] || !second[i].Equals(turned, tol); });
    if (near.empty()) return std::nullopt;
    const int partner = std::ranges::min(near, {}, [&](int i) { return second[i].DistanceTo(turned); });
    taken[partner] = true;
    mean_turn += {p.DotMul(second[partner]), p.CrossMul(second[partner])};
  }
  const double angle = mean_turn.Angle();
  return angle > kTwoPi - kAngleNoise ? 0 : angle;
}

}  // namespace

std::optional<TSymmetryWyx::TMatch> TSymmetryWyx::PosEqual(const TVPolyline2D& first, const TVPolyline2D& second,
                                                           double tol) {
  if (first.empty() || first.size() != second.size()) return std::nullopt;
  const TVPolyline2D from = CenteredOnMean(first);
  const TVPolyline2D to = CenteredOnMean(second);
  const TPoint2D pointer = FarthestFromOrigin(from);
  if (pointer.Length() <= tol && FarthestFromOrigin(to).Length() <= tol) return TMatch{};

  TRTree<int> index;
  for (int i = 0; i < std::ssize(to); ++i) index.Insert(i, TRect2D::AtPoint(to[i]));
  std::vector<double> turns;
  for (const TPoint2D target : to) {
    if (!FloatEquals(target.Length(), pointer.Length(), tol)) continue;
    if (std::ranges::any_of(turns, [&](double turn) { return pointer.Rotated(turn).Equals(target, tol); })) continue;
    if (const auto turn = FitTurn(from, to, index, target.AngleFrom(pointer), tol)) turns.push_back(*turn);
  }
  if (turns.empty()) return std::nullopt;
  return TMatch{RadToDeg(std::ranges::min(turns)), static_cast<int>(turns.size())};
}

std::optional<int> TSymmetry::IsRotateSymmetry(const TVPolyline2D& loop, double tol) {
  if (loop.size() < 3) return std::nullopt;
  TVPolyline2D ring = loop;
  ring.Close();
  ring.Translate(-ring.GetGravityCenter());
  TRTree<int> edges;
  for (int i = 0; i < ring.LineCount(); ++i) edges.Insert(i, ring.Line(i).GetBound());
  const auto is_on_ring = [&](TPoint2D p) {
    return std::ranges::any_of(edges.Search(TRect2D::AtPoint(p), tol),
                               [&](int i) { return ring.Line(i).IsOn(p, tol); });
  };

  const TPoint2D tip = FarthestFromOrigin(ring);
  for (int order = kMaxOrder; order >= 2; --order) {
    const double step = kTwoPi / order;
    // A small enough step stays within the tolerance on any loop, so the tip is followed all the way round.
    bool fits = true;
    for (int i = 1; fits && i < order; ++i) fits = is_on_ring(tip.Rotated(i * step));
    if (fits && std::ranges::all_of(ring, [&](TPoint2D p) { return is_on_ring(p.Rotated(step)); })) return order;
  }
  return std::nullopt;
}

}  // namespace sheetnest
