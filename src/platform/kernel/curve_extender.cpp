#include "platform/kernel/curve_extender.h"

#include <algorithm>

namespace sheetnest {
namespace {

/// What follows the end of a segment when it runs on by that length: along its circle, else along its tangent.
TLABSegline RunOn(const TLABSegline& segment, double length) {
  if (!segment.IsArc()) return TLine2D{segment.EndPoint(), segment.EndPoint() + segment.Tangent(1) * length};
  const TArc2D& arc = segment.Arc();
  const double sweep = std::copysign(std::min(length / arc.Radius, kPi / 2), arc.SweepAngle);
  return TArc2D{arc.Center, arc.Radius, arc.EndAngle(), sweep};
}

/// The loop that is left when the lengthened path is cut where its two ends cross, as near to the ends as they do.
TLABPolyline LoopOfExtended(const TLABPolyline& path, double tol) {
  TLABPolyline extended{RunOn(path.front().Reversed(), tol).Reversed()};
  extended.Append(path);
  extended.push_back(RunOn(path.back(), tol));
  const double overshoot = std::min(tol, path.CurveLength() / 4);
  const TLABPolyline head = extended.SubPath(0, extended.ParamOfLength(1, overshoot));
  const double last = extended.EndParam() - 1;
  const double tail_from = extended.ParamOfLength(last, -overshoot);
  const TLABPolyline tail = extended.SubPath(tail_from, extended.EndParam());

  const std::vector<TIntersectPoint2D> crossings = head.Intersect(tail);
  if (crossings.empty()) return {};
  const TIntersectPoint2D crossing = std::ranges::min(crossings, {}, [&](const TIntersectPoint2D& at) {
    return at.Point.DistanceTo(path.StartPoint()) + at.Point.DistanceTo(path.EndPoint());
  });
  return extended.SubPath(extended.ParamOfLength(0, head.LengthAtParam(crossing.Param1)),
                          extended.ParamOfLength(tail_from, tail.LengthAtParam(crossing.Param2)));
}

}  // namespace

std::shared_ptr<TWyxLwPolyline> TWyxCurveExtends::Extendedshape(const TWyxCurve& curve, double tol) {
  const TLABPolyline& path = curve.GetPath();
  if (path.empty()) return nullptr;
  TLABPolyline loop = path.IsClosed() ? path : LoopOfExtended(path, tol);
  if (loop.empty()) {
    if (!path.IsClosed(tol)) return nullptr;
    loop = path;
  }
  if (!loop.IsClosed()) loop.emplace_back(TLine2D{loop.EndPoint(), loop.StartPoint()});
  if (std::abs(loop.Area()) <= kCoincidence) return nullptr;
  loop.CollinearSmooth();
  auto closed = New<TWyxLwPolyline>(loop);
  closed->AssignStyle(curve);
  return closed;
}

}  // namespace sheetnest
