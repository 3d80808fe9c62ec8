/*
 * Keeps lists of covered parameter ranges on a curve and cleans curves of very short segments.
 * Cleaning drops the short segments, moves the ends of their neighbours together with WithEnds,
 * and builds a new curve of the same class that takes over the style of the old one.
 */
#include "platform/kernel/shape_overlap.h"

#include <algorithm>

#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/poly_bezier.h"

namespace sheetnest {
namespace {

/// Each segment that stays begins where the one before it ends, and the last one ends where the path did.
TLABPolyline WithoutShortSegments(const TLABPolyline& path, double tol) {
  TLABPolyline kept;
  for (const TLABSegline& segment : path) {
    if (segment.CurveLength() < tol) continue;
    // With tolerance 0.01, the pieces 0 to 10, 10 to 10.001 and 10.001 to 20 become 0 to 10 and 10
    // to 20.
    kept.push_back(WithEnds(segment, kept.empty() ? path.StartPoint() : kept.EndPoint(), segment.EndPoint()));
  }
  // Needed when the last segments were dropped, since the path would otherwise end too early.
  if (!kept.empty()) kept.back() = WithEnds(kept.back(), kept.back().StartPoint(), path.EndPoint());
  return kept;
}

}  // namespace

void TSegIntervalList::AddSeg(double from, double to) {
  TSegInterval added{std::min(from, to), std::max(from, to)};
  // The ranges are ascending and apart, so their ends ascend too and can be searched. With 0 to 2
  // and 5 to 7 in the list, adding 2 to 8 meets both and leaves the single range 0 to 8.
  const auto first = std::ranges::lower_bound(FItems, added.From - kCoincidence, {}, &TSegInterval::To);
  auto last = first;
  for (; last != FItems.end() && last->From <= added.To + kCoincidence; ++last) {
    added = {std::min(added.From, last->From), std::max(added.To, last->To)};
  }
  FItems.insert(FItems.erase(first, last), added);
}

std::vector<TSegInterval> TSegIntervalList::GetComplement(double from, double to) const {
  std::vector<TSegInterval> rest;
  // `from` moves along as the start of what is still open: with 2 to 4 covered, 0 to 10 gives 0 to
  // 2 and 4 to 10.
  for (const TSegInterval& covered : FItems) {
    if (covered.From >= to) break;
    if (covered.From > from + kCoincidence) rest.push_back({from, covered.From});
    from = std::max(from, covered.To);
  }
  if (to > from + kCoincidence) rest.push_back({from, to});
  return rest;
}

TLABSegline WithEnds(const TLABSegline& segment, TPoint2D start, TPoint2D end) {
  // A whole circle has no chord, so it could not be rebuilt from two ends and a bulge.
  if (segment.Line() == TLine2D{start, end} || (segment.IsArc() && segment.Arc().IsClosed())) return segment;
  if (!segment.IsBezier()) return TLABSegline::FromBulge(start, end, segment.Bulge());
  const TBezierSegment2D& old = segment.Bezier();
  // Each inner control point moves with its end, which keeps the tangents at both ends.
  return TBezierSegment2D{start, old.P1 + (start - old.P0), old.P2 + (end - old.P3), end};
}

void TakePlaceOf(TWyxCurve& curve, const TWyxCurve& original) {
  curve.AssignStyle(original);
  curve.SetKind(original.GetKind());
  curve.SetIsFill(original.IsFill());
  curve.SetDocument(original.GetDocument());
}

std::shared_ptr<TWyxCurve> TWyxShapeOverlap::RemoveCompressPoint(const TWyxCurve& curve, double tol) {
  const bool is_polyline = As<TWyxLwPolyline>(curve) != nullptr;
  if (!is_polyline && !As<TWyxPolyBezier>(curve)) return nullptr;
  const TLABPolyline kept = WithoutShortSegments(curve.GetPath(), tol);
  // Segments are only dropped, never added, so an equal count means that nothing was short.
  if (kept.size() == curve.GetPath().size()) return nullptr;
  std::shared_ptr<TWyxCurve> cleaned;
  if (is_polyline) {
    cleaned = New<TWyxLwPolyline>(kept);
  } else {
    cleaned = New<TWyxPolyBezier>(kept);
  }
  TakePlaceOf(*cleaned, curve);
  return cleaned;
}

}  // namespace sheetnest
