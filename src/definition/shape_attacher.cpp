/*
 * Places shapes that were held back from the part getter into the parts found so far. Each pass
 * builds a `TPartIndex` over the parts, narrows them by bounding box to ranked candidates, and
 * lets `Hosts` keep those that the shape really lies in or crosses. Countersinks and texts go to
 * all their hosts through `Attach`, which records a conflict with the outline or with something
 * inside it; secondary shapes go to the first host alone. Parts are addressed by their numbers,
 * because a pass may append to the list while its index is in use.
 */
#include "definition/shape_attacher.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "containers/rtree.h"
#include "platform/algorithms/clipping.h"
#include "platform/algorithms/containment.h"
#include "platform/algorithms/convex_hull.h"
#include "platform/algorithms/indexed_polyline.h"
#include "platform/kernel/curve.h"

namespace sheetnest {
namespace {

constexpr double kLongestSpeck = 0.10000001;
/// An open shape belongs to a part when it comes this near to it.
constexpr double kOpenShapeReach = 0.1;

// The answer describes `first`: `Inside` means that `first` lies in `second`, so the order of the
// arguments matters.
TContainment Relate(const TVPolyline2D& first, const TVPolyline2D& second) {
  return TPolygonBasicAlgo::PolyContains(first, second);
}

/// A simple loop that stands for a shape in the test against outlines; empty when nothing is left of it.
TVPolyline2D FootprintOf(const TVPolyline2D& polyline) {
  // A closed polyline of three points or fewer is treated like an open one and thickened into a
  // band. A loop that crosses itself is replaced by its convex hull, which can cover more than the
  // shape does.
  if (polyline.IsClosed() && polyline.size() > 3) {
    return TPolygonBasicAlgo::IsSimple(polyline) ? polyline : TConvexHullCalculator::CalcConvexHull(polyline);
  }
  const TVPolyline2DList band = ThickenOpenPoly(polyline, kOpenShapeReach);
  return band.empty() ? TVPolyline2D() : band.front();
}

/// The parts as a pass finds them.
class TPartIndex {
 public:
  // Boxes are taken once, so a part that is added during the pass is not among the candidates of
  // later shapes.
  explicit TPartIndex(TPartExtends& parts) : FParts(parts) {
    for (int i = 0; i < std::ssize(parts); ++i)
      FOutlines.Insert(i, FBoxes.emplace_back(parts[i].OutlinePoints.GetBound()));
  }

  /// In the order of their ranks.
  [[nodiscard]] std::vector<int> Candidates(const TRect2D& box) const {
    std::vector<int> near = FOutlines.Search(box);
    // The part number breaks ties, which keeps the order the same whatever order the tree returns.
    std::ranges::sort(near, {}, [this](int part) { return std::pair(HostRank(FParts[part], FBoxes[part]), part); });
    return near;
  }

  /// An inner polygon of the part that the loop crosses, or null; valid until the part gets another polygon.
  const TVPolyline2D* CrossedInner(int part, const TVPolyline2D& loop) {
    const std::vector<TPartPolygon>& polygons = FParts[part].Polygons;
    // The tree of a part is built at the first question about it and not renewed: polygons that
    // the part gets afterwards are not tested in this pass.
    const auto [entry, is_new] = FInner.try_emplace(part);
    for (int i = 0; is_new && i < std::ssize(polygons); ++i) {
      if (!polygons[i].IsOuter && !polygons[i].Polyline.empty())
        entry->second.Insert(i, polygons[i].Polyline.GetBound());
    }
    for (const int i : entry->second.Search(loop.GetBound())) {
      if (Relate(loop, polygons[i].Polyline) == TContainment::Crossing) return &polygons[i].Polyline;
    }
    return nullptr;
  }

  /// The candidates that the loop lies in or crosses. A part in the hole of another one keeps what lies on it to
  /// itself.
  [[nodiscard]] std::vector<std::pair<int, TContainment>> Hosts(const std::vector<int>& candidates, TVPolyline2D loop) {
    loop.Close();
    std::vector<std::pair<int, TContainment>> met;
    for (const int part : candidates) {
      if (const auto place = Entry(loop, part)) met.emplace_back(part, *place);
    }
    std::vector<std::pair<int, TContainment>> hosts;
    // Drops a host when the loop lies fully inside another met part that itself lies in that host.
    // With part B in a hole of part A, a loop inside B belongs to B alone, while a loop that
    // merely crosses B keeps both. The order of the candidates is preserved, so the first host has
    // the lowest rank.
    std::ranges::copy_if(met, std::back_inserter(hosts), [&](const auto& host) {
      return std::ranges::none_of(met, [&](const auto& other) {
        return other.second == TContainment::Inside && other.first != host.first && LiesIn(other.first, host.first);
      });
    });
    return hosts;
  }

 private:
  /// Inside or crossing; nothing for a closed loop that stays out of the part's outline.
  std::optional<TContainment> Entry(const TVPolyline2D& loop, int part) {
    auto outline = FIndexedOutlines.find(part);
    if (outline == FIndexedOutlines.end()) {
      TVPolyline2D points = FParts[part].OutlinePoints;
      points.Close();
      outline = FIndexedOutlines.emplace(part, std::move(points)).first;
    }
    TSides sides;
    outline->second.FindSides(loop, kCoincidence, sides);
    if (sides.Inside) return sides.Outside ? TContainment::Crossing : TContainment::Inside;
    // A loop that only runs along the outline, with nothing on either side, counts as crossing it.
    if (sides.Touches && !sides.Outside) return TContainment::Crossing;
    return std::nullopt;
  }

  // Remembers each answer by the ordered pair, as the same two parts can be compared for many
  // shapes.
  bool LiesIn(int inner, int outer) {
    const auto [known, is_new] = FLiesIn.try_emplace({inner, outer});
    if (is_new)
      known->second = Relate(FParts[inner].OutlinePoints, FParts[outer].OutlinePoints) == TContainment::Inside;
    return known->second;
  }

  TPartExtends& FParts;
  std::vector<TRect2D> FBoxes;
  TRTree<int> FOutlines;
  std::map<int, TRTree<int>> FInner;
  std::map<int, TIndexedPolyline> FIndexedOutlines;
  std::map<std::pair<int, int>, bool> FLiesIn;
};

TPartPolygon PolygonHolding(int source, const TVPolyline2DList& polylines, TPolygonType type = TPolygonType::Plain) {
  TPartPolygon polygon;
  polygon.PolygonType = type;
  polygon.ShapePieces.Add(source, polylines);
  return polygon;
}

// The polyline is copied into the new part before the polygon is moved away. Growing the list can
// move its parts in memory, so no reference to a part may be kept across this call.
void AddOwnPart(TPartPolygon polygon, TPartStatus status, TPartExtends& parts) {
  polygon.IsOuter = true;
  TPartExtend& part = parts.emplace_back(TPartExtend{{}, polygon.Polyline, status});
  part.Polygons.push_back(std::move(polygon));
}

/// `crossed` is the part's outline, a polyline inside it, or null for no conflict.
void Attach(TPartPolygon polygon, const TVPolyline2D* crossed, TPartExtend& part) {
  if (crossed) {
    // The address decides the kind of conflict, so a caller must pass the part's own
    // `OutlinePoints`, not a copy, to report a crossed outline.
    const bool outline = crossed == &part.OutlinePoints;
    polygon.PolygonType = outline ? TPolygonType::CrossesOutline : TPolygonType::Tangled;
    part.AddFault(outline ? kStatusOutlineCrossed : kStatusInnerCrossed);
    // A polygon from `PolygonHolding` has a single source, so the first entry holds all its
    // polylines.
    for (const TVPolyline2D& polyline : polygon.ShapePieces.begin()->second) {
      std::ranges::copy(polyline.CrossWith(*crossed), std::back_inserter(polygon.GapPoints));
    }
  }
  // Must come last: the new element can move the polygons in memory, and `crossed` may point into
  // one of them.
  part.Polygons.push_back(std::move(polygon));
}

}  // namespace

std::pair<bool, double> HostRank(const TPartExtend& part, const TRect2D& box) {
  // False sorts before true, so a regular part with a box of 500 is tried before an irregular one
  // with a box of 100.
  return {(part.Status & kStatusRegular) == 0, box.AreaAbs()};
}

bool IsSpeckCurve(const TWyxShape& shape) {
  const auto* curve = As<TWyxCurve>(shape);
  return curve && !IsUncutPort(curve->GetChannelPort()) && curve->GetCurveLength() <= kLongestSpeck;
}

void AttachCountersinks(const TSourcePolylines& polylines, TPartExtends& parts) {
  if (polylines.IsEmpty()) return;
  TPartIndex index(parts);
  TRTree<const TVPolyline2D*> rims;
  // The tree keeps pointers into `polylines`, and each source must have at least one polyline.
  for (const auto& [source, list] : polylines) rims.Insert(&list.front(), list.front().GetBound());
  for (const auto& [source, list] : polylines) {
    const TVPolyline2D& rim = list.front();
    TPartPolygon polygon = PolygonHolding(source, list);
    polygon.Polyline = rim;
    const std::vector<int> candidates = index.Candidates(rim.GetBound());
    if (candidates.empty()) AddOwnPart(polygon, kStatusRegular, parts);
    const std::vector<const TVPolyline2D*> near = rims.Search(rim.GetBound());
    // Any other rim that is not apart is a rival, whether it crosses this one or one lies in the
    // other. Comparing addresses leaves out the rim itself.
    const auto rival = std::ranges::find_if(near, [&rim](const TVPolyline2D* other) {
      return other != &rim && Relate(rim, *other) != TContainment::Apart;
    });
    for (const auto& [part, place] : index.Hosts(candidates, rim)) {
      const TVPolyline2D* crossed = &parts[part].OutlinePoints;
      // A crossed outline takes precedence; a rim inside the part is checked against its rival
      // first and against the part's inner polygons only without one.
      if (place == TContainment::Inside) crossed = rival != near.end() ? *rival : index.CrossedInner(part, rim);
      Attach(polygon, crossed, parts[part]);
    }
  }
}

void AttachSecondaryShapes(const TSourcePolylines& polylines, const TWyxShapeList& shapes, TPartExtends& parts) {
  if (polylines.IsEmpty()) return;
  TPartIndex index(parts);
  for (const auto& [source, list] : polylines) {
    const bool speck = IsSpeckCurve(*shapes.at(source));
    const TPartPolygon polygon = PolygonHolding(source, list, speck ? TPolygonType::Open : TPolygonType::Plain);
    const std::vector<int> candidates = index.Candidates(GetBound(list));
    // Without a part nearby only a speck is kept, as a faulty part of its own; other shapes are
    // passed over.
    if (candidates.empty()) {
      if (speck) AddOwnPart(polygon, kStatusOpenOutline, parts);
      continue;
    }
    const auto hosts = index.Hosts(candidates, FootprintOf(list.front()));
    if (hosts.empty()) continue;
    // Hosts come in rank order, so this is the regular part with the smallest box, if a regular
    // one is among them.
    TPartExtend& part = parts[hosts.front().first];
    part.Polygons.push_back(polygon);
    if (speck) part.AddFault(kStatusOpenInner);
  }
}

void AttachTexts(const TSourcePolylines& polylines, const TWyxShapeList& shapes, TPartExtends& parts,
                 bool marks_may_cross) {
  if (polylines.IsEmpty()) return;
  TPartIndex index(parts);
  for (const auto& [source, list] : polylines) {
    const int port = shapes.at(source)->GetChannelPort();
    const bool may_cross = port == kNoCutPort || (marks_may_cross && port == kMarkingPort);
    const std::vector<int> candidates = index.Candidates(GetBound(list));
    if (candidates.empty()) AddOwnPart(PolygonHolding(source, list), kStatusRegular, parts);
    // Only the first polyline is tested against the parts, but all of them are attached.
    for (const auto& [part, place] : index.Hosts(candidates, list.front())) {
      const TVPolyline2D* crossed = nullptr;
      if (place == TContainment::Crossing) {
        if (!may_cross) crossed = &parts[part].OutlinePoints;
      } else if (!IsUncutPort(port)) {
        // Reached only by a text inside the outline. An uncut text is not tested against the inner
        // polygons and so causes no conflict there.
        crossed = index.CrossedInner(part, list.front());
      }
      Attach(PolygonHolding(source, list), crossed, parts[part]);
    }
  }
}

}  // namespace sheetnest
