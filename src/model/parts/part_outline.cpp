/*
 * Builds a part's outer contour as an exact path, not a sampled one. With a bound, its compensated
 * path is taken; otherwise the outline curves are compensated one by one, chained end to end and
 * checked, with outline B as the fallback. The chaining is done by TryConnectOutline, which leaves
 * the pieces as they were when it fails. The other functions supply compensated copies of curves,
 * detect arc junctions and mend a sampled loop that crosses itself.
 */
#include "model/parts/part_outline.h"

#include <algorithm>
#include <vector>

#include "containers/rtree.h"
#include "platform/algorithms/clipping.h"
#include "platform/kernel/lw_polyline.h"

namespace sheetnest {
namespace {

/// An opening up to this wide is closed by a line.
constexpr double kClosableGap = 0.02;
// Used for the sampled copy that is tested for self-crossing; the loop that is returned keeps its
// exact segments.
constexpr double kValidationTolerance = 0.05;

/// The ends are numbered: twice a piece's index for its start, and one more for its end.
TRTree<int> IndexEnds(const TLABHPolygon& pieces) {
  TRTree<int> ends;
  for (int i = 0; i < std::ssize(pieces); ++i) {
    // An empty piece has no ends, but its index stays taken, so that half an end's number still
    // leads to the right piece.
    if (pieces[i].empty()) continue;
    ends.Insert(2 * i, TRect2D::AtPoint(pieces[i].StartPoint()));
    ends.Insert(2 * i + 1, TRect2D::AtPoint(pieces[i].EndPoint()));
  }
  return ends;
}

// Walks from piece to piece until it meets one that it has visited. With pieces 0 and 1 and a
// start at 1, end 3 meets end 0, so piece 0 is added as it runs; its end 1 then meets end 2, which
// belongs to piece 1, and the loop is complete.
std::optional<TGeLoop> ChainPieces(const TLABHPolygon& pieces, int first) {
  const TRTree<int> ends = IndexEnds(pieces);
  std::vector<bool> visited(pieces.size());
  TGeLoop chain = pieces[first];
  for (int current = first;;) {
    visited[current] = true;
    const std::vector<int> meeting = ends.Search(TRect2D::AtPoint(chain.EndPoint()));
    // Two ends must meet here, the chain's own and the next piece's. One alone is a free end, and
    // three or more are a branch.
    if (meeting.size() != 2) return std::nullopt;
    const int entry = meeting[0] / 2 != current ? meeting[0] : meeting[1];
    current = entry / 2;
    if (visited[current]) return chain;
    TLABPolyline next = pieces[current];
    // An odd number means that the piece is entered at its end, so a copy of it is turned round
    // before it is appended.
    if (entry % 2 != 0) next.Reverse();
    chain.insert(chain.end(), next.begin(), next.end());
  }
}

void CloseSmallGap(TLABPolyline& loop) {
  // The second test keeps a needless closing line off a loop that is closed already.
  if (loop.IsClosed(kClosableGap) && !loop.IsClosed()) loop.push_back(TLine2D{loop.EndPoint(), loop.StartPoint()});
}

std::optional<TGeLoop> JoinOutlineCurves(const TWyxBlock& part) {
  TLABHPolygon pieces;
  for (const TWyxCurve* curve : OutlineCurvesOf(part)) {
    pieces.push_back(GetCurveCompensationShape(*curve, curve->CalcCompensationSize()));
  }
  TryConnectOutline(pieces);
  // More than one piece means that the chaining failed. A single open curve does get past this
  // test, and is turned down below if its gap is too wide.
  if (pieces.size() != 1) return std::nullopt;
  TGeLoop& loop = pieces.front();
  CloseSmallGap(loop);
  if (!loop.IsClosed() || loop.Sample(kValidationTolerance).IsSelfIntersect()) return std::nullopt;
  return std::move(loop);
}

}  // namespace

std::vector<TWyxCurve*> OutlineCurvesOf(const TWyxShapes& shapes) {
  std::vector<TWyxCurve*> curves = shapes.Live<TWyxCurve>();
  std::erase_if(curves, [](const TWyxCurve* curve) { return curve->GetKind() != kOutlineKind; });
  return curves;
}

std::vector<TWyxCurve*> OutlineCurvesOf(const TWyxBlock& part) {
  // Asking for the bound is what gives it the outline kind.
  static_cast<void>(part.GetBound());
  return OutlineCurvesOf(part.GetShapes());
}

std::optional<TGeLoop> CalcExactOutline(const TWyxBlock& part) {
  std::optional<TGeLoop> loop;
  if (const TWyxCurve* bound = part.GetBound()) {
    loop = bound->GetCompensationPathIfExist().GetPath();
  } else if (const TWyxCurve* outline = part.GetOutlineB()) {
    loop = JoinOutlineCurves(part);
    // A single compensation has to stand for all the curves here, so the largest is used.
    if (!loop) loop = GetCurveCompensationShape(*outline, GetMaxAbsCompensationSize(part));
  }
  if (!loop || loop->empty()) return std::nullopt;
  CloseSmallGap(*loop);
  loop->SetIsClockwise(false);
  loop->CollinearSmooth();
  return loop;
}

void TryConnectOutline(TLABHPolygon& polygon) {
  const auto is_closed = [](const TLABPolyline& piece) { return !piece.empty() && piece.IsClosed(); };
  if (polygon.size() < 2) {
    if (!polygon.empty() && is_closed(polygon.front())) polygon.front().SetIsClockwise(false);
    return;
  }
  if (std::ranges::any_of(polygon, is_closed)) return;
  int last = static_cast<int>(polygon.size()) - 1;
  while (last >= 0 && polygon[last].empty()) --last;
  if (last < 0) return polygon.clear();
  if (auto loop = ChainPieces(polygon, last)) {
    loop->SetIsClockwise(false);
    polygon = {std::move(*loop)};
  }
}

double GetMaxAbsCompensationSize(const TWyxBlock& part) {
  double largest = 0;
  for (const TWyxCurve* curve : OutlineCurvesOf(part)) {
    // The sign is dropped: sizes of 0.2 and -0.3 give 0.3.
    largest = std::max(largest, std::abs(curve->CalcCompensationSize()));
  }
  return largest;
}

std::shared_ptr<TWyxCurve> CloneWithCompensation(const TWyxCurve& curve, double size) {
  auto clone = CloneOf(curve);
  if (!FloatEquals(size, 0)) {
    // The sign selects the side and the width is positive: -0.2 becomes a width of 0.2 inwards.
    clone->SetToolCompensation(std::abs(size), 0, size > 0 ? kCompensateOutwards : kCompensateInwards);
  }
  return clone;
}

TLABPolyline GetCurveCompensationShape(const TWyxCurve& curve, double size) {
  if (FloatEquals(size, 0)) return curve.GetPath();
  return CloneWithCompensation(curve, size)->GetCompensationPathIfExist().GetPath();
}

bool HasArcSharpAngle(const TWyxCurve& curve) {
  constexpr double kParallelSine = 0.0001;
  const TLABPolyline& path = curve.GetPath();
  if (!As<TWyxLwPolyline>(curve) || path.size() < 2) return false;
  // A closed path has one junction more than an open one, from its last segment back to its first.
  const std::size_t junctions = curve.GetIsClosed() ? path.size() : path.size() - 1;
  for (std::size_t i = 0; i < junctions; ++i) {
    const TLABSegline& before = path[i];
    const TLABSegline& after = path[(i + 1) % path.size()];
    if (before.IsLine() || after.IsLine()) continue;
    // The cross product vanishes for tangents that point the same way and for opposite ones, so a
    // smooth run-on counts as well as a turn back.
    if (std::abs(after.Tangent(0).CrossMul(before.Tangent(1))) < kParallelSine) return true;
  }
  return false;
}

bool OutlineHasArcSharp(const TWyxBlock& part) {
  return std::ranges::any_of(OutlineCurvesOf(part), [](const TWyxCurve* curve) {
    return !curve->CompensationPath() && HasArcSharpAngle(*curve);
  });
}

bool DealWithOutlineSelfCross(TVPolyline2D& loop) {
  constexpr std::size_t kFewestMainPoints = 6;
  constexpr double kPieceGrowth = 0.05;
  TVPolyline2DList pieces = Union({loop});
  if (pieces.size() < 2 || pieces.front().size() < kFewestMainPoints) return false;
  // The first piece is taken as the main one and keeps its size. The others grow a little, so that
  // pieces that merely touch it overlap it and merge in the second union.
  for (std::size_t i = 1; i < pieces.size(); ++i) pieces[i] = TPolyOffsetter::OffsetOutline(pieces[i], kPieceGrowth);
  TVPolyline2DList merged = Union(pieces, TFillRule::Positive);
  if (merged.empty()) return false;
  loop = std::move(merged.front());
  return true;
}

}  // namespace sheetnest
