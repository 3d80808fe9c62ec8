/*
 * Answers questions about a whole path by combining the answers of its segments. A path parameter
 * is split into a segment index and a position inside it, and results are turned back by adding
 * the index. Lengths accumulate from the start, while area, centre and the inside test sum signed
 * contributions that treat an open path as closed by its chord. Crossings are sought through box
 * trees, so that pairs of segments lying far apart are not intersected. Cutting is done by copying
 * stretches between two parameters.
 */
#include "platform/geometry/path.h"

#include "platform/geometry/box_chain.h"
#include "platform/geometry/quadrature.h"
#include "platform/geometry/track.h"

namespace sheetnest {
namespace {

// A parameter this near to a vertex means the vertex.
constexpr double kParamNoise = 1e-9;

struct TPlace {
  int Index;
  double T;
};

/// The path must not be empty. A vertex belongs to the segment that starts there.
TPlace Locate(const TLABPolyline& path, double param) {
  // Clamps to the path, and NaN becomes 0 because it fails the comparison.
  param = param > 0 ? std::min(param, path.EndParam()) : 0;
  // The end parameter belongs to the last segment: on three segments, 3 becomes index 2 with
  // position 1.
  const int index = std::min(static_cast<int>(param), static_cast<int>(path.size()) - 1);
  return {index, param - index};
}

/// The direction on one side (-1 before, +1 after) of a parameter, passing over segments that have no length.
TPoint2D DirectionBeside(const TLABPolyline& path, double param, int side) {
  if (path.empty()) return {};
  const auto [index, t] = Locate(path, param);
  // Inside a segment both sides have the same direction, so `side` matters near a vertex alone.
  if (t > kParamNoise && t < 1 - kParamNoise) return path[index].Tangent(t);
  const int count = static_cast<int>(path.size());
  // From here on the vertex number counts: segment `vertex` starts there and segment `vertex - 1`
  // ends there.
  const int vertex = t < 0.5 ? index : index + 1;
  const bool closed = path.IsClosed();
  // The requested side is searched first. The other one serves the ends of an open path, where
  // nothing lies beyond, and stretches made up of segments too short to have a direction.
  for (const int way : {side, -side}) {
    for (int step = 0; step < count; ++step) {
      const int next = way > 0 ? vertex + step : vertex - 1 - step;
      if (!closed && (next < 0 || next >= count)) break;
      // On a closed path `next` runs from -count to 2 * count - 1, so adding count once keeps the
      // remainder from being negative.
      const TLABSegline& segment = path[(next + count) % count];
      if (segment.CurveLength() > kCoincidence) return segment.Tangent(way > 0 ? 0 : 1);
    }
  }
  return path[index].Tangent(t);
}

TBoxChain ChainOf(const TLABPolyline& path) {
  std::vector<TRect2D> boxes(path.size());
  std::ranges::transform(path, boxes.begin(), &TLABSegline::GetBound);
  return TBoxChain(boxes);
}

/// The first moment, about `origin`, of the fan that the segment spans with it.
TPoint2D FanMoment(const TLABSegline& segment, TPoint2D origin) {
  // The integrand of a line or Bezier segment is a polynomial, but that of an arc holds sines and
  // cosines, so an arc is cut into panels.
  const int panels = segment.IsArc() ? 12 : 1;
  const auto density = [&](double t) {
    const TPoint2D ray = segment.EvalPoint(t) - origin;
    const TPoint2D speed = segment.IsBezier() ? segment.Bezier().Deriv(t) : segment.Tangent(t) * segment.CurveLength();
    // A thin triangle of the fan has area cross / 2 and its centroid at two thirds of the ray,
    // which together give cross / 3.
    return ray * (ray.CrossMul(speed) / 3);
  };
  TPoint2D moment;
  for (int i = 0; i < panels; ++i) moment += Integrate(density, 1.0 * i / panels, (i + 1.0) / panels);
  return moment;
}

void AppendStretch(const TLABPolyline& path, double from, double to, TLABPolyline& result) {
  const TPlace first = Locate(path, from);
  const TPlace last = Locate(path, to);
  for (int i = first.Index; i <= last.Index; ++i) {
    const double begin = i == first.Index ? first.T : 0;
    const double end = i == last.Index ? last.T : 1;
    // A stretch that ends on a vertex reaches the following segment at position 0: from 0.5 to 2
    // on a longer path visits index 2 but takes nothing from it.
    if (end <= begin) continue;
    const TLABSegline piece = path[i].SubSegment(begin, end);
    // A sliver left by a cut next to a vertex has no reliable direction.
    if (end - begin == 1 || piece.CurveLength() > kCoincidence / 4) result.push_back(piece);
  }
}

}  // namespace

TLABPolyline TLABPolyline::FromPoints(const TVPolyline2D& points) {
  TLABPolyline path;
  path.reserve(points.size());
  for (int i = 0; i < points.LineCount(); ++i) path.emplace_back(points.Line(i));
  return path;
}

TPoint2D TLABPolyline::StartPoint() const { return empty() ? Org2D : front().StartPoint(); }

TPoint2D TLABPolyline::EndPoint() const { return empty() ? Org2D : back().EndPoint(); }

TPoint2D TLABPolyline::EvalPoint(double param) const {
  if (empty()) return Org2D;
  const auto [index, t] = Locate(*this, param);
  return (*this)[index].EvalPoint(t);
}

TPoint2D TLABPolyline::LeftDeriv(double param) const { return DirectionBeside(*this, param, -1); }

TPoint2D TLABPolyline::RightDeriv(double param) const { return DirectionBeside(*this, param, 1); }

double TLABPolyline::CurveLength() const { return LengthAtParam(EndParam()); }

double TLABPolyline::LengthAtParam(double param) const {
  if (empty()) return 0;
  const auto [index, t] = Locate(*this, param);
  double length = 0;
  for (int i = 0; i < index; ++i) length += (*this)[i].CurveLength();
  return length + (*this)[index].SubSegment(0, t).CurveLength();
}

double TLABPolyline::ParamOfLength(double from, double length) const {
  double rest = LengthAtParam(from) + length;
  const double whole = CurveLength();
  // With a whole length of 10, -3 wraps to 7 and 23 to 3. Exactly 10 is left alone, so a full
  // round from the start gives the end parameter and not 0.
  if (IsClosed() && whole > 0 && (rest < 0 || rest > whole)) rest -= whole * std::floor(rest / whole);
  if (rest >= whole) return EndParam();
  for (std::size_t i = 0; i < size(); ++i) {
    const double segment_length = (*this)[i].CurveLength();
    if (rest <= segment_length) return static_cast<double>(i) + (*this)[i].ParamOfLength(rest);
    rest -= segment_length;
  }
  // Reached when rounding leaves a small rest behind the last segment, or when the path is empty.
  return EndParam();
}

TClosestPoint TLABPolyline::GetClosedPointTo(TPoint2D p) const {
  TClosestPoint best{Org2D, 0, std::numeric_limits<double>::infinity()};
  for (std::size_t i = 0; i < size(); ++i) {
    const TLABSegline& segment = (*this)[i];
    // The curve lies within its control box, so a box further away than the best distance so far
    // cannot improve on it. The distance starts at infinity, which lets the first segment through.
    if (segment.IsBezier() && !segment.Bezier().ControlBound().Contains(p, best.Distance)) continue;
    const TClosestPoint foot = segment.GetClosedPointTo(p);
    // Equal distances keep the earlier segment, so the seam of a closed path is reported as 0 and
    // not as the end parameter.
    if (foot.Distance < best.Distance) best = {foot.Point, static_cast<double>(i) + foot.Param, foot.Distance};
  }
  return best;
}

TRect2D TLABPolyline::GetBound() const {
  TRect2D box;
  for (const TLABSegline& segment : *this) box.Extend(segment.GetBound());
  return box;
}

bool TLABPolyline::IsClosed(double tol) const {
  // A single line is never closed, even when it is shorter than the tolerance; a single arc or
  // Bezier segment can be.
  return !empty() && !(size() == 1 && front().IsLine()) && StartPoint().Equals(EndPoint(), tol);
}

bool TLABPolyline::IsCircle() const {
  return IsClosed() && std::ranges::all_of(*this, [this](const TLABSegline& segment) {
           if (!segment.IsArc()) return false;
           const TArc2D& first = front().Arc();
           const TArc2D& arc = segment.Arc();
           return arc.IsClockwise() == first.IsClockwise() && arc.Center.Equals(first.Center) &&
                  FloatEquals(arc.Radius, first.Radius);
         });
}

std::vector<TIntersectPoint2D> TLABPolyline::Intersect(const TLABPolyline& other, double tol) const {
  std::vector<TIntersectPoint2D> hits;
  ChainOf(*this).AnyPair(ChainOf(other), tol, [&](int i, int j) {
    for (const TIntersectPoint2D& hit : (*this)[i].Intersect(other[j], tol)) {
      hits.push_back({i + hit.Param1, j + hit.Param2, hit.Point});
    }
    // Answering false keeps the search going, so that all close pairs are visited.
    return false;
  });
  // A crossing at a vertex is found once for each segment that meets there, and the tree does not
  // deliver hits in path order.
  SortAndMergeHits(hits, tol);
  return hits;
}

double TLABPolyline::Area() const {
  // Measuring from the path's own start keeps the products small, and with them the rounding, for
  // a path far from the origin. It also makes the closing chord contribute nothing.
  const TPoint2D origin = StartPoint();
  TPoint2D previous;
  double area = 0;
  for (const TLABSegline& segment : *this) {
    const TPoint2D start = segment.StartPoint() - origin;
    const TPoint2D end = segment.EndPoint() - origin;
    // The first product covers a gap between neighbouring segments, the second the chord, and the
    // last term the bulge beyond it. The unit square from (0,0) through (1,0) sums to 1 / 2 + 1 /
    // 2 = 1.
    area += (previous.CrossMul(start) + start.CrossMul(end)) / 2 + segment.AreaOverChord();
    previous = end;
  }
  return area;
}

void TLABPolyline::SetIsClockwise(bool clockwise) {
  const double area = Area();
  // A path with zero area has no orientation and stays as it is.
  if (clockwise ? area > 0 : area < 0) Reverse();
}

TPointRelation TLABPolyline::RelationWithPoint(TPoint2D p, double tol) const {
  double angle = 0;
  const auto passes_through_point = [&](const TLABSegline& segment) {
    // The control box spares the costly search for the nearest point on a Bezier segment that is
    // clearly out of reach.
    const bool far = segment.IsBezier() && !segment.Bezier().ControlBound().Contains(p, tol);
    if (!far && segment.GetClosedPointTo(p).Distance <= tol) return true;
    // Added after the boundary test, because the angle has no meaning seen from a point on the
    // segment.
    angle += segment.AngleSeenFrom(p);
    return false;
  };
  // Starting from the end of the path makes the first gap the closing chord, so an open path is
  // tested as a closed one.
  TPoint2D previous = EndPoint();
  for (const TLABSegline& segment : *this) {
    const TLine2D gap{previous, segment.StartPoint()};
    if ((gap.StartPoint != gap.EndPoint && passes_through_point(gap)) || passes_through_point(segment)) {
      return TPointRelation::OnBoundary;
    }
    previous = segment.EndPoint();
  }
  // The angles add up to whole turns, 0 outside and at least 2 pi in size inside a simple loop, so
  // pi splits the cases with the widest margin for rounding.
  return std::abs(angle) > kPi ? TPointRelation::Inside : TPointRelation::Outside;
}

TPoint2D TLABPolyline::GetGravityCenter() const {
  if (empty()) return Org2D;
  const double area = Area();
  // A nearly flat path would divide by an area that is mostly rounding, so the middle of its box
  // is used.
  if (std::abs(area) <= kCoincidence * CurveLength()) return GetBound().Center();
  TPoint2D moment;
  for (const TLABSegline& segment : *this) moment += FanMoment(segment, StartPoint());
  // Moment and area change sign together, so the direction of travel does not matter.
  return StartPoint() + moment / area;
}

TVPolyline2D TLABPolyline::Sample(double tol) const {
  TVPolyline2D points;
  for (const TLABSegline& segment : *this) {
    if (points.empty() || !points.back().Equals(segment.StartPoint())) points.push_back(segment.StartPoint());
    segment.AppendSamples(tol, points);
  }
  // Both ends become the same point to the last bit, where the path itself may close within the
  // tolerance.
  if (IsClosed()) points.back() = points.front();
  return points;
}

TLABPolyline TLABPolyline::SubPath(double from, double to) const {
  TLABPolyline result;
  if (empty()) return result;
  if (from <= to) {
    AppendStretch(*this, from, to, result);
  } else if (IsClosed()) {
    // On a closed path of four segments, 3.5 to 1.5 gives 3.5 to 4 and then 0 to 1.5.
    AppendStretch(*this, from, EndParam(), result);
    AppendStretch(*this, 0, to, result);
  }
  return result;
}

TLABPolyline TLABPolyline::LoopFrom(double param) const {
  TLABPolyline loop = SubPath(param, EndParam());
  loop.Append(SubPath(0, param));
  return loop;
}

}  // namespace sheetnest
