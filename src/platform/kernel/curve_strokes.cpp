#include "platform/kernel/curve.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

// A corner gets a ring when the cut turns by at least this much.
constexpr double kSharpTurn = DegToRad(30);
// A turn towards the scrap by more than this leaves no room for a lead that is tangent to the contour.
constexpr double kTightTurn = DegToRad(1);
constexpr double kRingSettingsPerMillimetre = 100;

/// A stretch that is cut without a break, with the leads that belong to it.
struct TStroke {
  TLABPolyline Path;
  std::optional<TLABSegline> LeadIn;
  std::optional<TLABSegline> LeadOut;
};

/// An uncut stretch, in lengths from the start of the cut.
struct TGap {
  double From;
  double To;
  TWyxLeadParam LeadBehind;
};

/// 1 when the scrap lies to the left of the direction of travel, -1 when to the right.
double ScrapSide(const TWyxCurve& curve) { return curve.IsFill() == curve.GetIsClockWise() ? 1 : -1; }

double TurnTowardsScrap(TPoint2D before, TPoint2D after, double scrap_side) {
  return scrap_side * std::atan2(before.CrossMul(after), before.DotMul(after));
}

/// The lead that arrives at `point`, where the contour comes in along `before` and goes on along `after`.
std::optional<TLABSegline> ArrivingLead(const TWyxLeadParam& lead, TPoint2D point, TPoint2D before, TPoint2D after,
                                        double scrap_side) {
  if (!lead.IsActive() || lead.Length <= kCoincidence) return std::nullopt;
  const double turn = TurnTowardsScrap(before, after, scrap_side);
  const bool tight = turn > kTightTurn;
  if (lead.Kind == kArcLead && !tight) {
    const double sweep = scrap_side * std::min(std::abs(lead.Angle), kTwoPi);
    if (std::abs(sweep) * lead.Length <= kCoincidence) return std::nullopt;
    const TPoint2D to_center = after.TurnedLeft() * (scrap_side * lead.Length);
    const TArc2D arc{point + to_center, lead.Length, RadNormalize((-to_center).Angle() - sweep), sweep};
    return TLABSegline(arc, arc.StartPoint(), point);
  }
  // In a tight corner the scrap is a wedge: a line keeps its share of the opening, and an arc gives way to the
  // bisector.
  const double opening = tight ? kPi - turn : kPi;
  const double share = lead.Kind == kArcLead ? 0.5 : 1 - std::min(std::abs(lead.Angle), kPi) / kPi;
  return TLine2D{point + after.Rotated(scrap_side * share * opening) * lead.Length, point};
}

std::optional<TLABSegline> LeadInAt(const TLABPolyline& path, double param, const TWyxLeadParam& lead, double side) {
  return ArrivingLead(lead, path.EvalPoint(param), path.LeftDeriv(param), path.RightDeriv(param), side);
}

std::optional<TLABSegline> LeadOutAt(const TLABPolyline& path, double param, const TWyxLeadParam& lead, double side) {
  const auto backwards =
      ArrivingLead(lead, path.EvalPoint(param), -path.RightDeriv(param), -path.LeftDeriv(param), -side);
  return backwards ? std::optional(backwards->Reversed()) : std::nullopt;
}

std::vector<TGap> GapsOf(const TWyxCurve& curve, double length) {
  const bool closed = curve.GetIsClosed();
  const double start = curve.GetPath().LengthAtParam(curve.GetPathStartParam());
  std::vector<TGap> gaps;
  for (const TWyxMicroConnect& joint : curve.GetMiconList()) {
    double from = curve.GetPath().LengthAtParam(joint.StartParam) - start;
    if (from < 0) from += length;
    const double to = from + UncutLength(joint);
    gaps.push_back({std::min(from, length), std::min(to, length), joint.LeadIn});
    if (closed && to > length - kCoincidence) gaps.push_back({0, std::clamp(to - length, 0.0, length), joint.LeadIn});
  }
  std::ranges::stable_sort(gaps, {}, &TGap::From);
  return gaps;
}

std::vector<TStroke> StrokesOf(const TWyxCurve& curve) {
  const double start_param = curve.GetPathStartParam();
  const TLABPolyline run = start_param == 0 ? curve.GetPath() : curve.GetPath().LoopFrom(start_param);
  const double length = run.CurveLength();
  const double side = ScrapSide(curve);
  std::vector<TGap> gaps = GapsOf(curve, length);
  gaps.push_back({length, length, {}});

  std::vector<TStroke> strokes;
  double reached = 0;
  double end_param = 0;
  TWyxLeadParam joint_lead;
  for (const TGap& gap : gaps) {
    if (gap.From > reached + kCoincidence) {
      const double from = run.ParamOfLength(0, reached);
      end_param = run.ParamOfLength(0, gap.From);
      const bool own_lead = strokes.empty() && curve.GetLeadIn().IsActive();
      strokes.push_back(
          {run.SubPath(from, end_param), LeadInAt(run, from, own_lead ? curve.GetLeadIn() : joint_lead, side)});
    }
    if (gap.To < reached) continue;
    reached = gap.To;
    joint_lead = gap.LeadBehind;
  }
  if (!strokes.empty()) strokes.back().LeadOut = LeadOutAt(run, end_param, curve.GetLeadOut(), side);
  return strokes;
}

/// The path with a loop through the scrap at each sharp corner of the material; the tip of a loop lies `size` from its
/// corner. With `at_end` a closed path gets one at the corner where it ends, too.
TLABPolyline WithRings(const TLABPolyline& path, double size, double scrap_side, bool at_end) {
  // The middle of a Bezier loop lies at this share of the sum of its two handles.
  constexpr double kTipShare = 3.0 / 8;
  TLABPolyline ringed;
  for (std::size_t i = 0; i < path.size(); ++i) {
    ringed.push_back(path[i]);
    if (path[i].CurveLength() <= kCoincidence || (i + 1 == path.size() && !at_end)) continue;
    const TPoint2D before = path[i].Tangent(1);
    const TPoint2D after = path.RightDeriv(static_cast<double>(i + 1));
    if (TurnTowardsScrap(before, after, scrap_side) > -kSharpTurn) continue;
    const double handle = size / (kTipShare * before.DistanceTo(after));
    const TPoint2D corner = path[i].EndPoint();
    ringed.emplace_back(TBezierSegment2D{corner, corner + before * handle, corner - after * handle, corner});
  }
  return ringed;
}

void DrawStrokes(const TWyxCurve& curve, TGeoGeometry& geometry) {
  for (TStroke& stroke : StrokesOf(curve)) {
    if (curve.GetRingSetting() > 0) {
      const std::size_t plain_size = stroke.Path.size();
      stroke.Path = WithRings(stroke.Path, curve.GetRingSetting() / kRingSettingsPerMillimetre, ScrapSide(curve),
                              !stroke.LeadOut);
      geometry.HasRings |= stroke.Path.size() > plain_size;
    }
    if (stroke.LeadIn) stroke.Path.insert(stroke.Path.begin(), *stroke.LeadIn);
    if (stroke.LeadOut) stroke.Path.push_back(*stroke.LeadOut);
    geometry.Paths.push_back(std::move(stroke.Path));
  }
}

/// The lead must end on the curve.
bool StaysInScrap(const TLABSegline& lead, const TWyxCurve& curve) {
  // A tangent lead parts from its contour only gradually.
  constexpr double kLandingZone = 0.01;
  const TLABPolyline& path = curve.GetPath();
  for (const TIntersectPoint2D& hit : TLABPolyline{lead}.Intersect(path)) {
    if (!hit.Point.Equals(lead.EndPoint(), kLandingZone)) return false;
  }
  const TPointRelation material = curve.IsFill() ? TPointRelation::Inside : TPointRelation::Outside;
  return !curve.GetIsClosed() || path.RelationWithPoint(lead.EvalPoint(0.5)) != material;
}

}  // namespace

void TWyxCurve::Draw(TGeoGeometry& geometry, bool is_path) const {
  if (GetPath().empty()) return;
  if (!is_path) {
    geometry.Paths.push_back(GetPath());
    return;
  }
  geometry.Paths.insert(geometry.Paths.end(), FCutUpLines.begin(), FCutUpLines.end());
  const TWyxCurve& cut = GetCompensationPathIfExist();
  if (FCompensation) {
    geometry.Paths.insert(geometry.Paths.end(), FCompensation->Pockets.begin(), FCompensation->Pockets.end());
  }
  DrawStrokes(cut, geometry);
}

bool TWyxCurve::CheckAllLeadLegal() const {
  const TWyxCurve& cut = GetCompensationPathIfExist();
  return std::ranges::all_of(StrokesOf(cut), [&](const TStroke& stroke) {
    return (!stroke.LeadIn || StaysInScrap(*stroke.LeadIn, cut)) &&
           (!stroke.LeadOut || StaysInScrap(stroke.LeadOut->Reversed(), cut));
  });
}

}  // namespace sheetnest
