/*
 * Keeps the cut paths of a group as borders and alters the leads and rings of a curve that would
 * run into a part. The constructor fills the borders and their index; the queries only read them.
 * FitLeads settles the lead-in first, then the lead-out and the lead-ins of the micro-joints, and
 * the rings last. FindTrespass detects leads by drawing the curve with and without them, and
 * StaysInScrap tests each such stroke or ring against the borders.
 */
#include "platform/cutting/scrap_map.h"

#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

/// A lead that is tangent to its contour parts from it only gradually.
constexpr double kLandingZone = 0.02;

TLABPolylineList StrokesOf(const TWyxCurve& curve) {
  TGeoGeometry geometry;
  curve.Draw(geometry, true);
  return std::move(geometry.Paths);
}

bool HasLeads(const TWyxCurve& curve) {
  return curve.GetLeadIn().IsActive() || curve.GetLeadOut().IsActive() ||
         std::ranges::any_of(curve.GetMiconList(), [](const auto& joint) { return joint.LeadIn.IsActive(); });
}

}  // namespace

void RemoveLeads(TWyxCurve& curve) {
  TWyxMiconList joints = curve.GetMiconList();
  for (TWyxMicroConnect& joint : joints) joint.LeadIn = {};
  curve.AssignMiconList(std::move(joints));
  curve.SetLeadParam(curve.GetPathStartParam(), {}, {});
}

TScrapMap::TScrapMap(const TGroupCuts& cuts) {
  for (const TGroupItem& item : cuts.Items) {
    bool has_outline_pieces = false;
    for (const int index : item.Contours) {
      const TWyxCurve& cut = *cuts.Contours[index].Cut;
      AddBorder(cut.GetPath(), cut.IsFill());
      has_outline_pieces = has_outline_pieces || (IsFilledOutline(cut) && !cut.GetIsClosed());
    }
    // Open pieces enclose no point, so the whole outline is added for IsScrap. The pieces stay
    // listed for the distance and crossing tests.
    if (has_outline_pieces) AddBorder(item.Source->GetOutline(), true);
  }
}

void TScrapMap::AddBorder(TLABPolyline path, bool is_fill) {
  // The index holds the position that the border is about to take, and needs the bound before the
  // path is moved away.
  FIndex.Insert(static_cast<int>(FBorders.size()), path.GetBound());
  const bool is_loop = path.IsClosed();
  const double area = std::abs(path.Area());
  FBorders.push_back({std::move(path), is_loop, is_fill, area});
}

// The smallest loop round the point decides: a hole of area 50 in a part of 100 is scrap, a part
// of 20 in that hole is not. A point on a border, within the tolerance, is never scrap.
bool TScrapMap::IsScrap(TPoint2D point) const {
  const TBorder* smallest = nullptr;
  for (const int index : FIndex.Search(TRect2D::AtPoint(point), kSameCutTolerance)) {
    const TBorder& border = FBorders[index];
    if (border.Path.GetClosedPointTo(point).Distance <= kSameCutTolerance) return false;
    if (!border.IsLoop || border.Path.RelationWithPoint(point) != TPointRelation::Inside) continue;
    // A part may fill a hole exactly.
    const double bias = kSameCutTolerance * border.Path.CurveLength() * (border.IsFill ? 1 : -1);
    // At equal areas the filled loop wins in either order. With a bias of 1, a part of 100
    // replaces a hole of 100, as 99 < 100, but the hole does not replace the part, as 101 > 100.
    if (!smallest || border.Area - bias < smallest->Area) smallest = &border;
  }
  return !smallest || !smallest->IsFill;
}

bool TScrapMap::StaysInScrap(const TLABSegline& stroke) const {
  for (const int index : FIndex.Search(stroke.GetBound())) {
    for (const TIntersectPoint2D& hit : TLABPolyline{stroke}.Intersect(FBorders[index].Path)) {
      if (!hit.Point.Equals(stroke.EndPoint(), kLandingZone)) return false;
    }
  }
  // No border is met before the landing, so one point answers for the whole stroke. The end would
  // not do, as it lies on a contour.
  return IsScrap(stroke.EvalPoint(0.5));
}

TScrapMap::TTrespass TScrapMap::FindTrespass(const TWyxCurve& curve) const {
  const auto bare = CloneOf(curve);
  RemoveLeads(*bare);
  const TLABPolylineList plain = StrokesOf(*bare);
  const TLABPolylineList led = StrokesOf(curve);
  TTrespass trespass;
  for (std::size_t i = 0; i < led.size(); ++i) {
    // A lead-in shows as a start point that differs from the plain stroke's, so both lists must
    // match stroke for stroke.
    if (led[i].StartPoint().Equals(plain[i].StartPoint()) || StaysInScrap(led[i].front())) continue;
    trespass.AtStart = trespass.AtStart || i == 0;
    trespass.Landings.push_back(plain[i].StartPoint());
  }
  trespass.AtEnd = !led.empty() && !led.back().EndPoint().Equals(plain.back().EndPoint()) &&
                   !StaysInScrap(led.back().back().Reversed());
  return trespass;
}

void TScrapMap::FitLeadIn(TWyxCurve& curve, const std::vector<double>& other_starts) const {
  const TWyxLeadParam wanted = curve.GetLeadIn();
  std::vector<double> starts{curve.GetPathStartParam()};
  starts.insert(starts.end(), other_starts.begin(), other_starts.end());
  for (const double length : {wanted.Length, wanted.Length / 2}) {
    const TWyxLeadParam square{kLineLead, length, kPi / 2};
    const TWyxLeadParam in_line{kLineLead, length, 0};
    for (const TWyxLeadParam& lead : {TWyxLeadParam{wanted.Kind, length, wanted.Angle}, square, in_line}) {
      for (const double start : starts) {
        curve.SetLeadParam(start, lead, curve.GetLeadOut());
        // Starts vary fastest, then shapes, then lengths: three other starts give up to 4 * 3 * 2
        // = 24 tries. The first that fits stays set on the curve.
        if (!FindTrespass(curve).AtStart) return;
      }
    }
  }
  curve.SetLeadParam(starts.front(), {}, curve.GetLeadOut());
}

bool TScrapMap::RingsFit(const TWyxCurve& curve) const {
  return std::ranges::all_of(StrokesOf(curve), [this](const TLABPolyline& stroke) {
    return std::ranges::all_of(stroke, [this](const TLABSegline& segment) {
      return !segment.IsBezier() || segment.StartPoint() != segment.EndPoint() || StaysInScrap(segment);
    });
  });
}

void TScrapMap::FitLeads(TWyxCurve& curve, const std::vector<double>& other_starts) const {
  if (curve.GetLeadIn().IsActive()) FitLeadIn(curve, other_starts);
  if (HasLeads(curve)) {
    // Asked only now, because FitLeadIn may have moved the start.
    const TTrespass trespass = FindTrespass(curve);
    if (trespass.AtEnd) curve.SetLeadOut({});
    TWyxMiconList joints = curve.GetMiconList();
    for (TWyxMicroConnect& joint : joints) {
      const TPoint2D end = curve.EvalPoint(joint.EndParam);
      const auto is_here = [end](TPoint2D landing) { return landing.Equals(end, kSameCutTolerance); };
      if (std::ranges::any_of(trespass.Landings, is_here)) joint.LeadIn = {};
    }
    curve.AssignMiconList(std::move(joints));
  }
  if (curve.GetRingSetting() > 0 && !RingsFit(curve)) curve.SetRingSetting(0);
}

}  // namespace sheetnest
