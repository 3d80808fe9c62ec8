/*
 * Checks a finished path against the contours of the parts. The path's through cuts are broken
 * into segments and indexed by position; each contour segment then gathers the cuts near it and is
 * swept for gaps and overlaps.
 */
#include "platform/cutting/path_check.h"

#include "containers/rtree.h"
#include "platform/cutting/group_cuts.h"
#include "platform/geometry/shared_spans.h"

namespace sheetnest {
namespace {

/// Shorter stretches are never found as shared edges, and no kerf is narrower.
constexpr double kLeastFault = 0.1;

bool IsCutOnce(const TLABSegline& segment, const TLABPolyline& cuts) {
  const auto is_fault = [&](double from, double to) {
    return to > from && segment.SubSegment(from, to).CurveLength() > kLeastFault;
  };
  double reached = 0;
  for (const TSharedSpan& span : SharedSpans(segment, cuts, kSameCutTolerance)) {
    // The first test finds a gap, the second an overlap. On a straight segment of length 10, spans
    // 0 to 0.6 and 0.5 to 1 overlap by 1 and fail, while a gap from 0.5 to 0.505 is only 0.05 long
    // and passes.
    if (is_fault(reached, span.From) || is_fault(span.From, std::min(reached, span.To))) return false;
    reached = std::max(reached, span.To);
  }
  return !is_fault(reached, 1);
}

}  // namespace

bool CutsEveryContourOnce(const TWyxShapeList& shapes, const TWyxShapeList& path) {
  std::vector<TLABSegline> cuts;
  TRTree<int> index;
  for (const auto& shape : path) {
    const TWyxCurve* curve = As<TWyxCurve>(shape);
    if (!curve || curve->IsErased() || !IsContour(*curve)) continue;
    for (const TLABSegline& segment : curve->GetCompensationPathIfExist().GetPath()) {
      index.Insert(static_cast<int>(cuts.size()), segment.GetBound());
      cuts.push_back(segment);
    }
  }
  // Without shared stretches no contour is marked as shared, but the list of contours is still
  // complete.
  const TGroupCuts wanted(shapes, {});
  for (const TContour& contour : wanted.Contours) {
    for (const TLABSegline& segment : contour.Cut->GetPath()) {
      TLABPolyline near;
      for (const int cut : index.Search(segment.GetBound(), kSameCutTolerance)) near.push_back(cuts[cut]);
      if (!IsCutOnce(segment, near)) return false;
    }
  }
  return true;
}

}  // namespace sheetnest
