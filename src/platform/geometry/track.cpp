/*
 * Works out points, distances, boxes and crossings of lines and arcs from start, heading,
 * curvature and length, without ever forming a centre. Two helpers convert between a point and a
 * length along the carrier, and the other calculations build on them. For an intersection with an
 * arc, candidate points come from the two carriers and from the track ends, and a contact list
 * keeps those that lie on both tracks, sorted along the first.
 */
#include "platform/geometry/track.h"

#include <utility>

namespace sheetnest {
namespace {

/// The length along the carrier from the start to the point's foot. On a circle it is never negative.
double LengthToFoot(const TTrack& track, TPoint2D p) {
  // The arctangent gives the angle turned about the centre, both arguments being scaled by the
  // curvature. With curvature 0.5 and a point 2 ahead and 2 to the left it is atan2(1, 0), a
  // quarter turn, so the length is pi.
  const TPoint2D offset = p - track.Start;
  const double ahead = offset.DotMul(track.Heading);
  if (track.Curvature == 0) return ahead;
  const double bend = std::abs(track.Curvature);
  const double turn = std::atan2(bend * ahead, 1 - track.Curvature * track.Heading.CrossMul(offset));
  return (turn < 0 ? turn + kTwoPi : turn) / bend;
}

TPoint2D PointAtLength(const TTrack& track, double length) {
  // The chord points half the turn away from the heading, and is the arc length times sin(h) / h.
  // A zero half turn takes the straight formula, which avoids 0 / 0.
  const double half_turn = track.Curvature * length / 2;
  if (half_turn == 0) return track.Start + track.Heading * length;
  return track.Start + track.Heading.Rotated(half_turn) * (length * std::sin(half_turn) / half_turn);
}

/// Where two carriers may meet: first the point of closest approach, then the crossings if there are any.
/// `round` is curved, and at least as much as `flat`.
std::vector<TPoint2D> CarrierMeetings(const TTrack& round, const TTrack& flat) {
  // A carrier is the set k |p - s|^2 = 2 n . (p - s). Taking the square term out between the two leaves the line
  // through their crossings. All is reckoned from the start of `round`.
  const TPoint2D normal = round.Heading.TurnedLeft();
  const TPoint2D flat_normal = flat.Heading.TurnedLeft();
  const TPoint2D flat_start = flat.Start - round.Start;
  const TPoint2D across = flat_start * flat.Curvature + flat_normal - normal * (flat.Curvature / round.Curvature);
  // Zero means that the two circles have one centre, so there is no line to follow.
  if (across.MagSqr() == 0) return {};
  const double level = flat.Curvature * flat_start.MagSqr() / 2 + flat_normal.DotMul(flat_start);
  const TPoint2D base = across * (level / across.MagSqr());
  const TPoint2D along = across.Normal(0).TurnedLeft();

  const double half_linear = normal.DotMul(along);
  const double constant = round.Curvature * base.MagSqr() - 2 * normal.DotMul(base);
  const auto at = [&](double u) { return round.Start + base + along * u; };
  // Going first makes this the point kept for a grazing contact. It also finds carriers that pass
  // within the tolerance without crossing.
  std::vector<TPoint2D> points{PointAtLength(round, LengthToFoot(round, at(half_linear / round.Curvature)))};
  const double discriminant = half_linear * half_linear - round.Curvature * constant;
  if (discriminant > 0) {
    // Adding the root with the sign of the linear term avoids cancellation; the other solution
    // follows from the product of the two, `constant` / curvature.
    const double larger = half_linear + std::copysign(std::sqrt(discriminant), half_linear);
    points.insert(points.end(), {at(larger / round.Curvature), at(constant / larger)});
  }
  return points;
}

std::vector<TIntersectPoint2D> EndToEndTouches(const TTrack& a, const TTrack& b, double tol) {
  std::vector<TIntersectPoint2D> hits;
  for (const double t : {0.0, 1.0}) {
    for (const double u : {0.0, 1.0}) {
      const bool same_way = a.Tangent(t).DotMul(b.Tangent(u)) > 0;
      // Where an end meets a start the directions must agree, and where two starts or two ends
      // meet they must oppose. Otherwise the tracks overlap from that point on.
      if (same_way == (t != u) && a.EvalPoint(t).Equals(b.EvalPoint(u), tol)) hits.push_back({t, u, a.EvalPoint(t)});
    }
  }
  return hits;
}

/// Gathers the points that lie on both tracks; of those that belong to one grazing contact it keeps the first.
class TContactList {
 public:
  TContactList(const TTrack& a, const TTrack& b, double tol) : FA(a), FB(b), FTolerance(tol) {}

  void Offer(TPoint2D p) {
    const TClosestPoint on_a = FA.GetClosedPointTo(p);
    if (!(on_a.Distance <= FTolerance)) return;
    const TClosestPoint on_b = FB.GetClosedPointTo(p);
    if (!(on_b.Distance <= FTolerance)) return;
    for (const TIntersectPoint2D& known : FHits) {
      if (StayTogether(known.Param1, on_a.Param)) return;
    }
    FHits.push_back({on_a.Param, on_b.Param, on_a.Point});
  }

  std::vector<TIntersectPoint2D> Take() {
    SortAndMergeHits(FHits, FTolerance);
    return std::move(FHits);
  }

 private:
  [[nodiscard]] bool StayTogether(double from, double to) const {
    // Two hits are one contact if the point midway between them also lies on the other track. For
    // a whole circle, 0.02 and 0.98 give 0.5, which the shift turns into 0.
    double middle = (from + to) / 2;
    // On a whole circle the short way between the two may lead over the seam.
    if (std::abs(to - from) > 0.5 && FA.Start.Equals(FA.End)) middle = std::fmod(middle + 0.5, 1);
    return FB.GetClosedPointTo(FA.EvalPoint(middle)).Distance <= FTolerance;
  }

  const TTrack& FA;
  const TTrack& FB;
  double FTolerance;
  std::vector<TIntersectPoint2D> FHits;
};

}  // namespace

TTrack TTrack::Of(const TLine2D& line) {
  return {line.StartPoint, line.EndPoint, line.Vector().Normal(0), 0, line.Length()};
}

TTrack TTrack::Of(const TArc2D& arc, TPoint2D start, TPoint2D end) {
  if (!(arc.Radius > 0)) return Of(TLine2D{start, end});
  const double sense = arc.IsClockwise() ? -1 : 1;
  // The radius direction turned left is the counterclockwise tangent; a sense of -1 reverses it
  // and makes the curvature negative.
  return {start, end, TPoint2D::FromPolar(sense, arc.StartAngle).TurnedLeft(), sense / arc.Radius, arc.CurveLength()};
}

// The stored end is returned as it is, since a computed one could miss the neighbour's start by a
// rounding error.
TPoint2D TTrack::EvalPoint(double t) const { return t == 1 ? End : PointAtLength(*this, t * Length); }

TRect2D TTrack::GetBound() const {
  constexpr double kQuarter = kPi / 2;
  TRect2D box = TRect2D::CreateNormalize(Start, End);
  if (Curvature == 0) return box;
  const double bend = std::abs(Curvature);
  // Besides its ends, an arc is outermost where its heading is parallel to an axis. From 30
  // degrees a left turn gets there after 60 degrees and a right turn after 30, then again at each
  // quarter turn.
  const double past_axis = std::fmod(Heading.Angle(), kQuarter);
  const double first_turn = Curvature > 0 ? kQuarter - past_axis : past_axis;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double length = (first_turn + quarter * kQuarter) / bend;
    if (length < Length) box.Extend(PointAtLength(*this, length));
  }
  return box;
}

TClosestPoint TTrack::GetClosedPointTo(TPoint2D p) const {
  const double length = LengthToFoot(*this, p);
  if (length > 0 && length < Length) {
    const TPoint2D foot = PointAtLength(*this, length);
    return {foot, length / Length, foot.DistanceTo(p)};
  }
  const double to_start = Start.DistanceTo(p);
  const double to_end = End.DistanceTo(p);
  // Where the ends coincide, parameter 0 stands for both.
  return to_start <= to_end || Start.Equals(End, kCoincidence / 100) ? TClosestPoint{Start, 0, to_start}
                                                                     : TClosestPoint{End, 1, to_end};
}

double TTrack::SideDistance(TPoint2D p) const {
  // For a left turn this equals the radius minus the distance from the centre, rearranged so that
  // two huge, nearly equal numbers are not subtracted. With curvature 0 it reduces to `left`.
  const TPoint2D offset = p - Start;
  const double left = Heading.CrossMul(offset);
  const double radii_from_center = TPoint2D{Curvature * offset.DotMul(Heading), 1 - Curvature * left}.Length();
  return (2 * left - Curvature * offset.MagSqr()) / (1 + radii_from_center);
}

bool TTrack::SharesCarrierWith(const TTrack& other) const {
  // The shorter track is sampled against the longer one's carrier, so the call swaps at most once.
  if (other.Length > Length) return other.SharesCarrierWith(*this);
  if (other.Length <= 2 * kCoincidence) return false;
  return std::ranges::all_of(std::initializer_list<double>{0, 1, 0.3, 0.7},
                             [&](double t) { return std::abs(SideDistance(other.EvalPoint(t))) <= kCoincidence; });
}

std::vector<TIntersectPoint2D> TTrack::Intersect(const TTrack& other, double tol) const {
  if (SharesCarrierWith(other)) return EndToEndTouches(*this, other, tol);
  if (Curvature == 0 && other.Curvature == 0) {
    const auto hit = TLine2D{Start, End}.Intersect({other.Start, other.End}, tol);
    return hit ? std::vector{*hit} : std::vector<TIntersectPoint2D>{};
  }
  // Two straight tracks have returned by now, so the rounder one has the nonzero curvature that
  // the division needs. The swap affects only the candidates; `Param1` still belongs to this
  // track.
  const bool rounder = std::abs(Curvature) >= std::abs(other.Curvature);
  TContactList contacts(*this, other, tol);
  for (const TPoint2D p : rounder ? CarrierMeetings(*this, other) : CarrierMeetings(other, *this)) contacts.Offer(p);
  // A track may stop within the tolerance of the other while their carriers cross beyond its end.
  for (const TPoint2D end : {Start, End, other.Start, other.End}) contacts.Offer(end);
  return contacts.Take();
}

void SortAndMergeHits(std::vector<TIntersectPoint2D>& hits, double tol) {
  if (hits.size() < 2) return;
  std::ranges::stable_sort(hits, {}, &TIntersectPoint2D::Param1);
  const auto same = [tol](const TIntersectPoint2D& a, const TIntersectPoint2D& b) {
    return a.Point.Equals(b.Point, tol);
  };
  hits.erase(std::unique(hits.begin(), hits.end(), same), hits.end());
  // On a closed track a contact at the seam can turn up at both 0 and 1.
  if (hits.size() > 1 && same(hits.front(), hits.back())) hits.pop_back();
}

}  // namespace sheetnest
