#include "definition/drawing_flaws.h"

#include <algorithm>
#include <optional>

#include "containers/rtree.h"
#include "model/parts/nest_part.h"
#include "platform/algorithms/indexed_polyline.h"
#include "platform/algorithms/planar_graph.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

using TPlace = std::optional<TPoint2D>;

constexpr double kFlawSampling = 0.1;
/// A mark that runs no further over an edge stays in the gap between the parts.
constexpr double kHarmlessOverrun = 1;
/// The share of the outline B that an outline cut as drawn must enclose to free the part.
constexpr double kFreedShare = 0.99;

/// Where the first error record begins whose code is among the status bits.
TPlace PlaceOfRecord(const TDefinePartResult& result, TPartStatus codes) {
  for (const auto& [shape, records] : result.FErrorRecs) {
    for (const TPoint3D& record : records) {
      if ((StatusOf(static_cast<TDefineError>(record.Z)) & codes) == 0) continue;
      const auto* curve = As<TWyxCurve>(shape->GetCompensationShapeIfExist());
      return curve ? curve->GetPath().EvalPoint(record.X) : shape->GetStartPoint();
    }
  }
  return std::nullopt;
}

std::vector<TWyxCurve*> InnerCutsOf(const TWyxNestPart& part) {
  std::vector<TWyxCurve*> cuts = part.GetShapes().Live<TWyxCurve>();
  std::erase_if(cuts, [&part](const TWyxCurve* curve) {
    return IsUncutPort(curve->GetChannelPort()) || curve->GetKind() == kOutlineKind || curve == part.GetOuterContour();
  });
  return cuts;
}

/// Where an open cut that stays on the part begins, and where one that leaves it does.
std::pair<TPlace, TPlace> PlacesOfOpenCuts(const TWyxNestPart& part) {
  std::pair<TPlace, TPlace> places;
  std::optional<TIndexedPolyline> outline;
  for (const TWyxCurve* cut : InnerCutsOf(part)) {
    if (cut->GetIsClosed()) continue;
    if (!outline) outline.emplace(part.GetOuterContour()->GetSamplePoints(kFlawSampling));
    TSides sides;
    outline->FindSides(cut->GetSamplePoints(kFlawSampling), kFlawSampling, sides);
    TPlace& place = sides.Outside ? places.second : places.first;
    if (!place) place = cut->GetStartPoint();
  }
  return places;
}

/// Whether the curves of an outline B, cut as they were drawn, enclose it: their ends run on past each other and
/// cross, rather than stopping short.
bool FreesThePart(const TWyxNestPart& part) {
  std::vector<TLABSegline> segments;
  for (const TWyxCurve* curve : part.GetShapes().Live<TWyxCurve>()) {
    if (curve->GetKind() != kOutlineKind || curve->GetIsClosed()) continue;
    const TLABPolyline& path = curve->GetPath();
    segments.insert(segments.end(), path.begin(), path.end());
  }
  TPlanarGraph graph(std::move(segments));
  graph.AddReverseEdges();
  double enclosed = 0;
  // A walk round a face inside runs clockwise.
  for (const TPlanarGraph::TWalk& walk : graph.TraceLoops()) enclosed = std::max(enclosed, -graph.ToPath(walk).Area());
  return enclosed >= kFreedShare * std::abs(part.GetOuterContour()->GetPath().Area());
}

/// What is left of a part once it is cut.
class TPartMaterial {
 public:
  explicit TPartMaterial(const TWyxNestPart& part) : FOutline(part.GetOuterContour()->GetSamplePoints(kFlawSampling)) {
    for (const TWyxCurve* cut : InnerCutsOf(part)) {
      if (!cut->GetIsClosed()) continue;
      FHoleIndex.Insert(static_cast<int>(FHoles.size()), cut->GetBoundBox());
      FHoles.emplace_back(cut->GetSamplePoints(kFlawSampling));
    }
  }

  [[nodiscard]] bool Carries(const TVPolyline2D& mark) const {
    const auto sides_of = [&mark](const TIndexedPolyline& loop) {
      TSides sides;
      loop.FindSides(mark, kHarmlessOverrun, sides);
      return sides;
    };
    const auto enters = [&](int hole) { return sides_of(FHoles[hole]).Inside; };
    return !sides_of(FOutline).Outside && std::ranges::none_of(FHoleIndex.Search(mark.GetBound()), enters);
  }

 private:
  TIndexedPolyline FOutline;
  std::vector<TIndexedPolyline> FHoles;
  TRTree<int> FHoleIndex;
};

/// Empty for a shape that is neither a text nor a curve.
TVPolyline2D TraceOfMark(const TWyxShape& mark) {
  if (const auto* text = As<TWyxText>(mark)) return text->GetConvexHull();
  const auto* curve = As<TWyxCurve>(mark);
  return curve ? curve->GetSamplePoints(kFlawSampling) : TVPolyline2D();
}

TPlace PlaceOfStrayMark(const TWyxNestPart& part) {
  std::optional<TPartMaterial> material;
  for (const TWyxShape* shape : part.GetShapes().Live()) {
    const TVPolyline2D trace = shape->GetChannelPort() == kMarkingPort ? TraceOfMark(*shape) : TVPolyline2D();
    if (trace.empty()) continue;
    if (!material) material.emplace(part);
    if (!material->Carries(trace)) return shape->GetStartPoint();
  }
  return std::nullopt;
}

TPlace PlaceAsIsland(const TWyxCurve& outline, const TRTree<const TWyxCurve*>& outlines) {
  const TPoint2D start = outline.GetStartPoint();
  for (const TWyxCurve* other : outlines.Search(TRect2D::AtPoint(start))) {
    const bool is_around = other->GetBoundBox().InflatedRect(-kFlawSampling).Contains(outline.GetBoundBox());
    if (is_around && other->IsIn(start) && other->GetClosedPointTo(start).Distance > kFlawSampling) return start;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TDrawingFlaw> FindDrawingFlaws(const TPartDefineResults& results) {
  using enum TDrawingFlaw::TKind;
  TRTree<const TWyxCurve*> outlines;
  for (const TDefinePartResult& result : results) {
    const TWyxCurve* outline = result.FPart ? result.FPart->GetOuterContour() : nullptr;
    if (outline) outlines.Insert(outline, outline->GetBoundBox());
  }

  std::vector<TDrawingFlaw> flaws;
  const auto note = [&flaws](TDrawingFlaw::TKind kind, TPlace place) {
    if (place) flaws.push_back({kind, *place});
  };
  for (const TDefinePartResult& result : results) {
    if (!result.FPart) note(LeftOut, PlaceOfRecord(result, kIllegalStatus));
    if (!result.FPart || !result.FPart->GetOuterContour()) continue;
    auto [open_cut, overrun] = PlacesOfOpenCuts(*result.FPart);
    if ((result.FStatus & kStatusApproximateOutline) != 0) {
      const TPlace open_end = PlaceOfRecord(result, StatusOf(deOpenOutline));
      if (!FreesThePart(*result.FPart)) {
        note(OpenOutline, open_end);
      } else if (open_end) {
        overrun = open_end;
      }
    }
    note(TangledHole, PlaceOfRecord(result, StatusOf(deTangledInner)));
    note(OpenCut, open_cut);
    note(Overrun, overrun);
    note(StrayMark, PlaceOfStrayMark(*result.FPart));
    note(Island, PlaceAsIsland(*result.FPart->GetOuterContour(), outlines));
  }
  return flaws;
}

}  // namespace sheetnest
