/*
 * Keeps a spatial index of a sheet's parts and curves, and tells whether strokes would enter a
 * part or repeat an existing cut. Searches by box narrow down the parts, and the stroke is then
 * split where it crosses their contours and judged stretch by stretch. Put and Remove keep the
 * tree and the box map in step, so a shape that has moved must be put again to be found in its new
 * place.
 */
#include "cutups/cutup_obstacles.h"

#include <numeric>

#include "cutups/cutup_contour.h"
#include "model/sheets/nested_group_parts.h"
#include "platform/geometry/shared_spans.h"

namespace sheetnest {
namespace {

constexpr double kSearchTolerance = 0.0001;
/// A stroke no deeper in a part than this only touches it.
constexpr double kTouchDepth = 0.001;
/// A stretch shared with a cut that is shorter than this is where the two meet.
constexpr double kLeastAlong = 0.05;
/// A stretch that passes this many evenly spaced points of a contour runs along it.
constexpr int kAlongSamples = 4;

/// The material of a part as it is drawn.
class TMaterial {
 public:
  explicit TMaterial(const TWyxInsert& part) : FContours(CutContoursOf(part)) {
    const TWyxBlock* block = part.GetRefBlock();
    // The block's outline is in the block's own coordinates and has to be transformed to the
    // part's place on the sheet. Without one, FOutline stays empty and the contours alone decide.
    if (const TWyxCurve* outline = block ? block->GetOuterContour() : nullptr) {
      FOutline = outline->GetPath();
      FOutline.Transform(part.GetBlockTransform());
    }
  }

  [[nodiscard]] bool IsEnteredBy(const TLABPolyline& stroke) const {
    std::vector<double> stops{0, stroke.EndParam()};
    const TRect2D box = stroke.GetBound();
    for (const TWyxCurve* contour : FContours) {
      if (!contour->GetBoundBox().IntersectWith(box, kTouchDepth)) continue;
      for (const TIntersectPoint2D& hit : stroke.Intersect(contour->GetPath())) stops.push_back(hit.Param1);
    }
    // Between two neighbouring stops the stroke crosses no contour, so its midpoint speaks for the
    // whole stretch. With an end parameter of 4 and crossings at 1 and 3, the points at 0.5, 2 and
    // 3.5 are tested.
    std::ranges::sort(stops);
    for (std::size_t i = 1; i < stops.size(); ++i) {
      if (Holds(stroke.EvalPoint(std::midpoint(stops[i - 1], stops[i]))) || RunsAlong(stroke, stops[i - 1], stops[i])) {
        return true;
      }
    }
    return false;
  }

 private:
  /// Whether the stretch of the stroke between the two parameters runs along a contour, which it would cut again.
  [[nodiscard]] bool RunsAlong(const TLABPolyline& stroke, double from, double to) const {
    // Stops that coincide leave a stretch of almost no length, whose samples would all lie on the
    // contour and be taken for a cut along it.
    if (!(stroke.EvalPoint(from).DistanceTo(stroke.EvalPoint(to)) > kTouchDepth)) return false;
    return std::ranges::any_of(FContours, [&](const TWyxCurve* contour) {
      // The samples are the quarter points, at 2, 4 and 6 for a stretch from 0 to 8. All must lie
      // on the same contour, so a stroke that merely crosses it does not count.
      for (int i = 1; i < kAlongSamples; ++i) {
        if (!contour->IsOn(stroke.EvalPoint(from + (to - from) * i / kAlongSamples), kTouchDepth)) return false;
      }
      return true;
    });
  }

  [[nodiscard]] bool Holds(TPoint2D point) const {
    if (!FOutline.empty() && FOutline.RelationWithPoint(point, kTouchDepth) != TPointRelation::Inside) return false;
    // Each contour around the point flips the answer: a hole turns material into scrap, and a
    // contour within that hole turns it back. A separate outline has been counted already, so its
    // contour is passed over.
    bool inside = !FOutline.empty();
    for (const TWyxCurve* contour : FContours) {
      if (!FOutline.empty() && contour->GetKind() == kOutlineKind) continue;
      if (contour->IsOn(point, kTouchDepth)) return false;
      if (contour->IsIn(point)) inside = !inside;
    }
    return inside;
  }

  std::vector<TWyxCurve*> FContours;
  TGeLoop FOutline;
};

}  // namespace

TCutupObstacles::TCutupObstacles(const TWyxShapes& shapes) {
  for (TWyxShape* shape : shapes.Live()) Put(*shape);
}

void TCutupObstacles::Put(TWyxShape& shape) {
  // Taking out the old entry first lets the same call serve for a new shape and for one that has
  // moved.
  Remove(shape);
  const TRect2D box = shape.GetBoundBox();
  if (!box.IsValid() || !(As<TWyxInsert>(shape) || As<TWyxCurve>(shape))) return;
  FTree.Insert(Share(shape), box);
  FBoxes.emplace(&shape, box);
}

TRect2D TCutupObstacles::Remove(TWyxShape& shape) {
  const auto entry = FBoxes.extract(&shape);
  if (!entry) return {};
  FTree.Remove(Share(shape));
  // This is the box the shape was stored with, which may differ from where it is now. A shape that
  // was not indexed gives an empty box.
  return entry.mapped();
}

std::vector<TWyxInsert*> TCutupObstacles::PartsNear(const TRect2D& box) const {
  std::vector<TWyxInsert*> parts;
  for (const auto& shape : FTree.Search(box, kSearchTolerance)) {
    if (const auto* item = As<TWyxNestedGroupParts>(shape)) {
      // A group is found by its common box, so members that lie away from the searched box are
      // returned too.
      for (const auto& member : item->GetGroup()) parts.push_back(member.get());
    } else if (auto* part = As<TWyxInsert>(shape)) {
      parts.push_back(part);
    }
  }
  return parts;
}

std::vector<TWyxCurve*> TCutupObstacles::CurvesNear(const TRect2D& box) const {
  std::vector<TWyxCurve*> curves;
  for (const auto& shape : FTree.Search(box, kSearchTolerance)) {
    if (auto* curve = As<TWyxCurve>(shape)) curves.push_back(curve);
  }
  return curves;
}

bool TCutupObstacles::EnterAPart(const TLABPolylineList& strokes) const {
  return std::ranges::any_of(strokes, [this](const TLABPolyline& stroke) {
    return std::ranges::any_of(PartsNear(stroke.GetBound()),
                               [&stroke](const TWyxInsert* part) { return TMaterial(*part).IsEnteredBy(stroke); });
  });
}

bool RunsAlongACut(const TLABPolylineList& strokes, const TLABPolylineList& cut) {
  return std::ranges::any_of(strokes, [&cut](const TLABPolyline& stroke) {
    const TRect2D box = stroke.GetBound();
    return std::ranges::any_of(cut, [&](const TLABPolyline& other) {
      if (!other.GetBound().IntersectWith(box, kTouchDepth)) return false;
      return std::ranges::any_of(stroke, [&other](const TLABSegline& segment) {
        return std::ranges::any_of(SharedSpans(segment, other, kTouchDepth), [&segment](const TSharedSpan& span) {
          // Spans are judged one by one, not added up. Sharing 0.03 with another cut passes as a
          // meeting, while sharing 1 is refused.
          return segment.SubSegment(span.From, span.To).CurveLength() > kLeastAlong;
        });
      });
    });
  });
}

}  // namespace sheetnest
