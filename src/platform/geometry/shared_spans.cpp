/*
 * Cuts a segment at the feet of each nearby piece's ends and keeps the parts that run along that
 * piece within the tolerance.
 */
#include "platform/geometry/shared_spans.h"

namespace sheetnest {

std::vector<TSharedSpan> SharedSpans(const TLABSegline& segment, const TLABPolyline& other, double tol) {
  std::vector<TSharedSpan> spans;
  const TRect2D box = segment.GetBound();
  for (const TLABSegline& piece : other) {
    if (!box.IntersectWith(piece.GetBound(), tol)) continue;
    // Feet at 0.25 and 0.6 give three parts, 0 to 0.25, 0.25 to 0.6 and 0.6 to 1, each tested by
    // itself.
    std::vector<double> cuts{0, 1, segment.GetClosedPointTo(piece.StartPoint()).Param,
                             segment.GetClosedPointTo(piece.EndPoint()).Param};
    std::ranges::sort(cuts);
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      const TLABSegline part = segment.SubSegment(cuts[i - 1], cuts[i]);
      const auto on_piece = [&](double t) { return piece.GetClosedPointTo(part.EvalPoint(t)).Distance <= tol; };
      if (part.CurveLength() <= kCoincidence || !on_piece(0) || !on_piece(0.5) || !on_piece(1)) continue;
      const TPoint2D heading = piece.Tangent(piece.GetClosedPointTo(part.EvalPoint(0.5)).Param);
      const double alignment = heading.DotMul(part.Tangent(0.5));
      // A short crossing can also pass the three distance tests, so the directions must be within
      // 60 degrees of parallel, either way.
      if (std::abs(alignment) > 0.5) spans.push_back({cuts[i - 1], cuts[i], alignment > 0});
    }
  }
  std::ranges::sort(spans, {}, &TSharedSpan::From);
  return spans;
}

}  // namespace sheetnest
