#include "platform/algorithms/part_getter.h"

#include <algorithm>

#include "containers/rtree.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/contour_tracer.h"
#include "platform/algorithms/indexed_polyline.h"
#include "platform/algorithms/loop_bands.h"

namespace sheetnest {
namespace {

/// Open figures this near to each other may be the remains of one outline.
constexpr double kBrokenOutlineReach = 5;
/// Up to this width an opening is reported as a gap rather than as two open ends.
constexpr double kWidestGap = 1;
/// A figure surrounds what lies in it while its opening is at most this share of its length.
constexpr double kWidestOpening = 0.7;
/// A line that leaves a part's box by more than this share of the part's size is not drawn on that part.
constexpr double kLongestOverhang = 0.25;
/// Contours that run this near to each other share one cut. Each may lie off its curve by the sampling, a tenth of
/// the touch tolerance.
constexpr double kSharedCutReach = TGetterTolerances().Touch / 5;
/// Where two contours run together for less than this, they only touch: at a corner, or where they are tangent.
constexpr double kShortestSharedCut = 2;

enum class TPlace { Apart, Inside, Crossing, Same };

/// A contour, or open figures that would be one if their ends met.
struct TLoop {
  explicit TLoop(TTracedFigure figure) : Line(figure.Line), Area(figure.Line.AreaAbs()), Figure(std::move(figure)) {}

  [[nodiscard]] bool IsBroken() const { return !OpenFigures.empty(); }

  TIndexedPolyline Line;
  double Area;
  TTracedFigure Figure;
  std::vector<int> OpenFigures;
  bool IsTangled = false;
  // Once it is placed.
  int Part = -1;
  int Polygon = -1;
  bool IsHole = false;
};

/// Whether the loop runs around some place twice, or the wrong way, that is wider than a slip of the pen.
bool IsTangled(TVPolyline2D loop, double tol) {
  if (TPolygonBasicAlgo::IsSimple(loop)) return false;
  const auto is_wide = [tol](const TVPolyline2DList& region) {
    return !OffsetRegion(region, -tol, TJoinType::Miter).empty();
  };
  loop.SetIsClockwise(true);
  // Whatever is wider than the tolerance lies wholly within one band when they overlap by more than twice it.
  constexpr double kBandOverlapInTolerances = 3;
  return std::ranges::any_of(SplitIntoBands(loop, kBandOverlapInTolerances * tol), [&](const TVPolyline2D& band) {
    return is_wide(Union({band}, TFillRule::Positive)) ||
           is_wide(Difference(Union({band}), Union({band}, TFillRule::EvenOdd)));
  });
}

TRect2D BoxOf(const TTracedFigure& figure) {
  TRect2D box;
  for (const auto& [source, pieces] : figure.Pieces) box.Extend(GetBound(pieces));
  return box;
}

TPartPolygon PolygonOf(TTracedFigure figure, TPolygonType type) {
  TPartPolygon polygon;
  polygon.Polyline = std::move(figure.Line);
  polygon.PolygonType = type;
  polygon.ShapePieces = std::move(figure.Pieces);
  if (type == TPolygonType::Open) polygon.OutPolygonType = TOutPolygonType::Ends;
  return polygon;
}

class TPartAssembler {
 public:
  TPartAssembler(TTracing tracing, const TGetterTolerances& tolerances, TIslands islands)
      : FTolerances(tolerances), FIslands(islands), FTracing(std::move(tracing)), FOpenTaken(FTracing.Open.size()) {}

  TPartExtends Assemble() {
    for (TTracedFigure& contour : FTracing.Contours) {
      TLoop& loop = FLoops.emplace_back(std::move(contour));
      loop.IsTangled = IsTangled(loop.Line.Points(), FTolerances.Touch);
      if (loop.IsTangled) loop.Area = EnclosedArea(loop.Line.Points());
    }
    AddBrokenLoops();
    std::ranges::stable_sort(FLoops, std::greater(), &TLoop::Area);
    for (int i = 0; i < std::ssize(FLoops); ++i) {
      if (PlaceLoop(FLoops[i])) FPlaced.Insert(i, FLoops[i].Line.Box());
    }
    for (std::size_t i = 0; i < FTracing.Open.size(); ++i) {
      if (!FOpenTaken[i]) PlaceOpenFigure(std::move(FTracing.Open[i]), false);
    }
    for (TTracedFigure& figure : FTracing.Doubled) PlaceOpenFigure(std::move(figure), true);
    return std::move(FParts);
  }

 private:
  void AddBrokenLoops() {
    TSourcePolylines runs;
    for (int i = 0; i < std::ssize(FTracing.Open); ++i) runs[i].push_back(FTracing.Open[i].Line);
    TTracing wide = TraceContours(runs, kBrokenOutlineReach, FTolerances.Overlap);
    for (TTracedFigure& figure : wide.Open) {
      const TLine2D opening{figure.Line.back(), figure.Line.front()};
      if (opening.Length() > kWidestOpening * figure.Line.Length()) continue;
      figure.Gaps.push_back(opening);
      figure.Line.Close();
      wide.Contours.push_back(std::move(figure));
    }
    for (TTracedFigure& figure : wide.Contours) {
      TLoop& loop = FLoops.emplace_back(std::move(figure));
      loop.OpenFigures = loop.Figure.Pieces.Keys();
    }
  }

  /// The placed loops near a box, the largest first.
  [[nodiscard]] std::vector<int> LoopsNear(const TRect2D& box) const {
    std::vector<int> near = FPlaced.Search(box, FTolerances.Touch);
    std::ranges::sort(near);
    return near;
  }

  [[nodiscard]] TPlace PlaceBeside(const TLoop& loop, const TLoop& larger) const {
    TSides sides;
    larger.Line.FindSides(loop.Line.Points(), FTolerances.Touch, sides);
    if (sides.Inside) return sides.Outside ? TPlace::Crossing : TPlace::Inside;
    if (sides.Outside) return TPlace::Apart;
    // It is a copy of the other, or so thin that it fits beside the other's edge.
    TSides of_larger;
    loop.Line.FindSides(larger.Line.Points(), FTolerances.Overlap, of_larger);
    if (of_larger.RunsAlong()) return TPlace::Same;
    return larger.Line.Encloses(loop.Line.Points().GetGravityCenter()) ? TPlace::Inside : TPlace::Apart;
  }

  [[nodiscard]] static bool SharesCut(const TLoop& loop, const TLoop& other) {
    return other.Line.LengthNear(loop.Line.Points(), kSharedCutReach) >= kShortestSharedCut;
  }

  /// False for a broken loop that turns out to be no outline.
  bool PlaceLoop(TLoop& loop) {
    const TLoop* around = nullptr;
    std::vector<const TLoop*> beside;
    for (const int index : LoopsNear(loop.Line.Box())) {
      TLoop& larger = FLoops[index];
      const TPlace place = PlaceBeside(loop, larger);
      if (place == TPlace::Apart) {
        if (!loop.IsBroken() && !larger.IsBroken()) beside.push_back(&larger);
        continue;
      }
      if (loop.IsBroken()) return false;
      if (place == TPlace::Inside) {
        around = &larger;
      } else if (!larger.IsBroken()) {
        AddConflict(loop, larger, place);
        return true;
      }
    }
    if (loop.IsBroken()) return AddBrokenOutline(loop);
    if (around && (!around->IsHole || FIslands == TIslands::StayInPart)) {
      AddHole(loop, around->Part);
      // Holes that share a stretch with each other or with the outline would cut it twice.
      std::erase_if(beside, [&](const TLoop* other) { return !other->IsHole || other->Part != loop.Part; });
      if (!around->IsHole) beside.push_back(around);
      for (const TLoop* other : beside) {
        if (SharesCut(loop, *other)) AddSharedCut(loop, *other);
      }
    } else {
      AddOutline(loop);
    }
    return true;
  }

  void AddSharedCut(const TLoop& hole, const TLoop& other) {
    TPartExtend& part = FParts[hole.Part];
    part.Polygons[hole.Polygon].PolygonType = TPolygonType::Overlapping;
    if (other.IsHole) part.Polygons[other.Polygon].PolygonType = TPolygonType::Overlapping;
    part.AddFault(kStatusInnerCrossed);
  }

  TPartPolygon& AddPolygon(TLoop& loop, int part, TPolygonType type) {
    loop.Part = part;
    loop.Polygon = static_cast<int>(FParts[part].Polygons.size());
    return FParts[part].Polygons.emplace_back(PolygonOf(std::move(loop.Figure), type));
  }

  int NewPart(const TVPolyline2D& outline, TPartStatus status) {
    FParts.push_back({{}, outline, status});
    return static_cast<int>(FParts.size()) - 1;
  }

  void AddOutline(TLoop& loop) {
    const int part = NewPart(loop.Line.Points(), loop.IsTangled ? kStatusTangledOutline : kStatusRegular);
    AddPolygon(loop, part, loop.IsTangled ? TPolygonType::Tangled : TPolygonType::Plain).IsOuter = true;
  }

  void AddHole(TLoop& loop, int part) {
    loop.IsHole = true;
    AddPolygon(loop, part, loop.IsTangled ? TPolygonType::Tangled : TPolygonType::Plain);
    if (loop.IsTangled) FParts[part].AddFault(kStatusInnerCrossed);
  }

  void AddConflict(TLoop& loop, const TLoop& larger, TPlace place) {
    TPartExtend& part = FParts[larger.Part];
    loop.IsHole = larger.IsHole;
    if (larger.IsHole) {
      part.Polygons[larger.Polygon].PolygonType = TPolygonType::Overlapping;
      AddPolygon(loop, larger.Part, TPolygonType::Overlapping);
      part.AddFault(kStatusInnerCrossed);
    } else if (place == TPlace::Same) {
      AddPolygon(loop, larger.Part, TPolygonType::Branch).IsDoubled = true;
      part.AddFault(kStatusBranch);
    } else {
      AddPolygon(loop, larger.Part, TPolygonType::CrossesOutline).GapPoints =
          loop.Line.Points().CrossWith(larger.Line.Points());
      part.AddFault(kStatusOutlineCrossed);
    }
  }

  bool AddBrokenOutline(TLoop& loop) {
    if (std::ranges::any_of(loop.OpenFigures, [this](int figure) { return FOpenTaken[figure]; })) return false;
    loop.Figure.Pieces.Clear();
    for (const int figure : loop.OpenFigures) {
      FOpenTaken[figure] = true;
      for (const auto& [source, pieces] : FTracing.Open[figure].Pieces) {
        std::ranges::copy(pieces, std::back_inserter(loop.Figure.Pieces[source]));
      }
    }
    const std::vector<TLine2D> gaps = loop.Figure.Gaps;
    // A single curve is left to be closed by extending its ends.
    const bool gapped = loop.Figure.Pieces.Count() > 1 && !gaps.empty() &&
                        std::ranges::all_of(gaps, [](const TLine2D& gap) { return gap.Length() < kWidestGap; });
    const int part = NewPart(loop.Line.Points(), gapped ? kStatusGap : kStatusOpenOutline);
    TPartPolygon& polygon = AddPolygon(loop, part, gapped ? TPolygonType::Gapped : TPolygonType::Open);
    polygon.IsOuter = true;
    for (const TLine2D& gap : gaps) polygon.GapPoints.push_back(gap.EvalPoint(0.5));
    return true;
  }

  struct TContact {
    int Part = -1;
    bool IsInside = false;
    bool Touches = false;
    bool RunsAlong = false;
  };

  /// The part of the smallest loop that the figure enters, else of one that it touches.
  [[nodiscard]] TContact FindContact(const TTracedFigure& figure) const {
    const TRect2D box = BoxOf(figure);
    TContact contact;
    for (const int index : LoopsNear(box)) {
      const TLoop& loop = FLoops[index];
      TSides sides;
      for (const auto& [source, pieces] : figure.Pieces) {
        for (const TVPolyline2D& piece : pieces) loop.Line.FindSides(piece, FTolerances.Touch, sides);
      }
      if (sides.RunsAlong() && !loop.IsBroken()) return {loop.Part, false, true, true};
      if (sides.Outside && !(sides.Touches && MayCarry(FParts[loop.Part], box))) continue;
      contact.Touches |= sides.Touches;
      if (sides.Inside || !contact.IsInside) contact.Part = loop.Part;
      contact.IsInside |= sides.Inside;
    }
    return contact;
  }

  static bool MayCarry(const TPartExtend& part, const TRect2D& box) {
    const TRect2D own = part.OutlinePoints.GetBound();
    return own.Contains(box, kLongestOverhang * std::max(own.Width(), own.Height()));
  }

  void PlaceOpenFigure(TTracedFigure figure, bool doubled) {
    const TContact contact = FindContact(figure);
    const bool alone = contact.Part < 0;
    const bool branch = !alone && (contact.Touches || doubled);
    TPartExtend& part = FParts[alone ? NewPart(figure.Line, kStatusOpenOutline | kStatusNoArea) : contact.Part];
    if (!alone) part.AddFault(branch ? kStatusBranch : kStatusOpenInner);
    TPartPolygon& polygon =
        part.Polygons.emplace_back(PolygonOf(std::move(figure), branch ? TPolygonType::Branch : TPolygonType::Open));
    polygon.IsOuter = alone;
    polygon.IsDoubled = doubled || contact.RunsAlong;
  }

  TGetterTolerances FTolerances;
  TIslands FIslands;
  TTracing FTracing;
  std::vector<bool> FOpenTaken;  ///< For each open figure, whether it is in a broken outline.
  std::vector<TLoop> FLoops;     ///< The largest first.
  TRTree<int> FPlaced;
  TPartExtends FParts;
};

}  // namespace

TPartExtends TPartGetter::GetParts(const TSourcePolylines& polylines, const TGetterTolerances& tolerances,
                                   TIslands islands) {
  TPartExtends found =
      TPartAssembler(TraceContours(polylines, tolerances.Join, tolerances.Overlap), tolerances, islands).Assemble();
  std::vector<std::pair<int, std::size_t>> order;
  for (const TPartExtend& part : found) {
    order.emplace_back(std::ranges::min(part.Polygons.front().ShapePieces.Keys()), order.size());
  }
  std::ranges::sort(order);
  TPartExtends parts;
  for (const auto& [source, index] : order) parts.push_back(std::move(found[index]));
  return parts;
}

}  // namespace sheetnest
