/*
 * Finds shapes that repeat others and collects their addresses in a set, which the two entry
 * points use either to erase the shapes or to drop them from a list. Curves are taken from long to
 * short: each is compared with the segments of the curves kept so far, held in a spatial index,
 * and is then either marked or kept itself. Points and inserts go through a second pass in list
 * order, compared by the centres of their boxes. Nothing is changed until both passes are done.
 */
#include "platform/kernel/duplicate_remover.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "containers/rtree.h"
#include "platform/kernel/insert.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/shape_overlap.h"

namespace sheetnest {
namespace {

using TShapeSet = std::unordered_set<const TWyxShape*>;

// Two segments that agree at the ends of so many equal steps are taken to agree in between.
constexpr int kProbeSteps = 4;
// A short curve is near its neighbours all along; it is judged to a tolerance of this share of its length.
constexpr double kShortCurveShare = 0.25;

// Probes five points, both ends included: from 0 to 1 they lie at 0, 0.25, 0.5, 0.75 and 1. One
// probe too far away settles it.
bool RunsAlong(const TLABSegline& segment, double from, double to, const TLABSegline& other, double tol) {
  for (int step = 0; step <= kProbeSteps; ++step) {
    const TPoint2D probe = segment.EvalPoint(std::lerp(from, to, static_cast<double>(step) / kProbeSteps));
    if (other.GetClosedPointTo(probe).Distance > tol) return false;
  }
  return true;
}

// Cuts the segment where the other one begins and ends, then tests each stretch by itself. For a
// straight segment from x = 0 to 10 and another on the same line from 4 to 20, the cuts are 0,
// 0.4, 1 and 1: the first stretch fails, 0.4 to 1 is shared, and the empty last one is skipped.
void AddSharedStretches(const TLABSegline& segment, const TLABSegline& other, double tol, TSegIntervalList& shared) {
  std::array cuts{0.0, 1.0, segment.GetClosedPointTo(other.StartPoint()).Param,
                  segment.GetClosedPointTo(other.EndPoint()).Param};
  std::ranges::sort(cuts);
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i - 1] < cuts[i] && RunsAlong(segment, cuts[i - 1], cuts[i], other, tol))
      shared.AddSeg(cuts[i - 1], cuts[i]);
  }
}

/// The segments of the curves that stay.
class TKeptCurves {
 public:
  void Add(const TWyxCurve& curve) {
    for (const TLABSegline& segment : curve.GetPath()) {
      // The index stores the position that the segment is about to get in FSegments, so the
      // insertion must come before the push_back.
      FIndex.Insert(FSegments.size(), segment.GetBound());
      FSegments.push_back({&curve, &segment});
    }
  }

  /// Whether the curve lies wholly on one of them.
  [[nodiscard]] bool Cover(const TWyxCurve& curve, double tol) const {
    // A curve that covers this one must pass near any of its points, so one probe is enough to
    // find the candidates. The path must not be empty; FindDoubledCurves leaves such curves out.
    const TPoint2D probe = curve.GetPath().front().EvalPoint(0.5);
    return std::ranges::any_of(FIndex.Search(TRect2D::AtPoint(probe), tol), [&](std::size_t found) {
      const auto& [other, near] = FSegments[found];
      // The cheap tests come first, since LiesOn searches the index again for each segment of the
      // curve.
      return other->GetChannelPort() == curve.GetChannelPort() &&
             other->GetBoundBox().Contains(curve.GetBoundBox(), tol) && near->GetClosedPointTo(probe).Distance <= tol &&
             LiesOn(curve, *other, tol);
    });
  }

 private:
  struct TSegment {
    const TWyxCurve* Curve;
    const TLABSegline* Geometry;
  };

  // Several segments of the other curve may cover one segment between them, so their shared
  // stretches are gathered before the gaps are looked at.
  [[nodiscard]] bool LiesOn(const TWyxCurve& curve, const TWyxCurve& other, double tol) const {
    return std::ranges::all_of(curve.GetPath(), [&](const TLABSegline& segment) {
      TSegIntervalList shared;
      for (const std::size_t found : FIndex.Search(segment.GetBound(), tol)) {
        if (FSegments[found].Curve == &other) AddSharedStretches(segment, *FSegments[found].Geometry, tol, shared);
      }
      return std::ranges::all_of(shared.GetComplement(0, 1), [&](const TSegInterval& rest) {
        // Gaps are judged by length, not by parameter. If nothing is shared, the gap is the whole
        // segment, which then passes only when it is no longer than the tolerance.
        return segment.SubSegment(rest.From, rest.To).CurveLength() <= tol;
      });
    });
  }

  std::vector<TSegment> FSegments;
  TRTree<std::size_t> FIndex;
};

void FindDoubledCurves(const TWyxShapeList& shapes, double tol, TShapeSet& duplicates) {
  // Longest first, since only a longer curve can hold a shorter. Rounding keeps equal curves in their order.
  std::vector<std::pair<double, const TWyxCurve*>> curves;
  for (const auto& shape : shapes) {
    const auto* curve = As<TWyxCurve>(shape);
    if (!curve || curve->IsErased() || curve->GetPath().empty()) continue;
    // With a tolerance of 0.1, lengths of 10.02 and 9.98 both round to 100, so the stable sort
    // leaves the earlier curve first and it is the one that stays.
    curves.emplace_back(std::round(curve->GetCurveLength() / tol), curve);
  }
  std::ranges::stable_sort(curves, std::greater(), [](const auto& entry) { return entry.first; });
  TKeptCurves kept;
  for (const auto& [rounded_length, curve] : curves) {
    // At a tolerance of 0.1, a curve 0.2 long is judged to 0.05, while one of length 1 gets the
    // full 0.1.
    if (kept.Cover(*curve, std::min(tol, kShortCurveShare * curve->GetCurveLength()))) {
      duplicates.insert(curve);
    } else {
      kept.Add(*curve);
    }
  }
}

/// For two points or inserts that stand at one place.
bool IsSameMark(const TWyxShape& a, const TWyxShape& b) {
  const auto* first = As<TWyxInsert>(a);
  const auto* second = As<TWyxInsert>(b);
  if (a.GetChannelPort() != b.GetChannelPort()) return false;
  // Two points match at once, and a point never matches an insert.
  if (!first || !second) return !first && !second;
  const TMatrix2D one = first->GetBlockTransform();
  const TMatrix2D two = second->GetBlockTransform();
  // Comparing where both axis directions end up covers turning, scaling and mirroring. The
  // position is left to the caller, which has already compared the places.
  return first->GetRefBlock() == second->GetRefBlock() && one.ApplyToVector({1, 0}).Equals(two.ApplyToVector({1, 0})) &&
         one.ApplyToVector({0, 1}).Equals(two.ApplyToVector({0, 1}));
}

void FindDoubledMarks(const TWyxShapeList& shapes, double tol, TShapeSet& duplicates) {
  TRTree<const TWyxShape*> kept;
  for (const auto& shape : shapes) {
    const auto* insert = As<TWyxInsert>(shape);
    if (shape->IsErased() || (!insert && !As<TWyxPoint>(shape))) continue;
    // The inserts of a drawing often all stand at its origin, so they are told apart by where their contents are.
    const TRect2D box = shape->GetBoundBox();
    // A shape without a valid box has no centre to compare, so it is neither marked nor kept for
    // comparison.
    if (!box.IsValid()) continue;
    const TRect2D place = TRect2D::AtPoint(box.Center());
    if (std::ranges::any_of(kept.Search(place, tol),
                            [&](const TWyxShape* other) { return IsSameMark(*shape, *other); })) {
      duplicates.insert(shape.get());
    } else {
      kept.Insert(shape.get(), place);
    }
  }
}

TShapeSet FindDuplicates(const TWyxShapeList& shapes, double tol) {
  TShapeSet duplicates;
  // The lower bound keeps a tolerance of zero from becoming a divisor when the lengths are
  // rounded.
  FindDoubledCurves(shapes, std::max(tol, kCoincidence), duplicates);
  FindDoubledMarks(shapes, std::max(tol, kCoincidence), duplicates);
  return duplicates;
}

}  // namespace

void TRemoveDupOptimizer::Optimize(TWyxShapes& shapes, const TCADConfig& config) {
  const TShapeSet duplicates = FindDuplicates(shapes.Items(), config.Import.RemoveDuplicates.Value);
  for (TWyxShape* shape : shapes.Live()) {
    if (duplicates.contains(shape)) shape->Erase();
  }
}

void TRemoveDupOptimizer::RemoveFrom(TWyxShapeList& shapes, double tol) {
  const TShapeSet duplicates = FindDuplicates(shapes, tol);
  // Shapes that were erased before the search are never in the set, so they stay in the list.
  std::erase_if(shapes, [&](const auto& shape) { return duplicates.contains(shape.get()); });
}

}  // namespace sheetnest
