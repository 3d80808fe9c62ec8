#include "cutups/cutup_contour.h"
#include "cutups/cutup_kinds.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

/// The longest joint that only keeps a small circle's slug from falling.
constexpr double kShortJoint = 0.5;

/// The end's circle, where its shape lies, running the way of its contour. Nothing when its shape is no circle.
std::optional<TCircle2D> CircleOf(const TCutupEnd& end) {
  const auto* shape = As<TWyxCircle>(end.Shape);
  if (!shape) return std::nullopt;
  const TSpecialShapeParam& position = end.Position;
  TCircle2D circle = shape->ToCircle2D();
  if (position.FCurve) {
    const TPoint2D to_center = circle.Center - position.GetVirtualPoint();
    circle.Clockwise = TangentCircle(*position.FCurve.Get(), position.FPoint, to_center).Clockwise;
  }
  return circle;
}

/// How far it is along the circle from one of its points to another.
double LengthAlong(const TCircle2D& circle, TPoint2D from, TPoint2D to) {
  const double turn = (to - circle.Center).AngleFrom(from - circle.Center);
  return circle.Radius * (circle.Clockwise ? RadNormalize(-turn) : turn);
}

/// Leaves the circle uncut between two lengths from the contact point, and begins its cut there.
void LeaveUncut(TWyxCircle& circle, TPoint2D contact, double from, double to) {
  if (to - from <= kCoincidence) return;
  const double start = circle.ParamOfLength(circle.ParamOfPoint(contact), from);
  circle.AddMicroConnect(start, to - from);
  circle.SetPathStartParam(start);
}

void SetCircleAt(TSpecialShapeParam& position, std::shared_ptr<TWyxCircle> circle) {
  circle->SetIsSpecialCutup(true);
  circle->TranslateBy(position.GetShift());
  position.FPath = std::move(circle);
}

/// The point of `own` up to which it is cut: inside `other`, a little beyond the first or the second crossing.
std::optional<TPoint2D> CalcCrossPoint(const TCircle2D& own, const TCircle2D& other, TPoint2D contact, bool first,
                                       const TSpecialCutupParam& param) {
  const auto crossings = own.Intersect(other);
  if (crossings.size() != 2 || !(param.FCrossWidth > 0)) return std::nullopt;
  TLine2D chord{crossings[0].Point, crossings[1].Point};
  const double start_lead = LengthAlong(own, contact, chord.EndPoint) - LengthAlong(own, contact, chord.StartPoint);
  if (first ? start_lead <= 0 : start_lead >= 0) chord = chord.Reversed();

  const double overlap = own.Radius + other.Radius - own.Center.DistanceTo(other.Center);
  const double scaled = overlap * param.FCrossLength / param.FCrossWidth;
  const double step = scaled <= chord.Length() / 2 ? scaled : param.FCrossLength;
  const TPoint2D on_chord = chord.StartPoint + chord.Vector().Normal() * step;
  const auto hits = own.Intersect(TLine2D{on_chord, on_chord + (other.Center - own.Center).Normal() * own.Radius});
  return hits.size() == 1 ? std::optional(hits.front().Point) : std::nullopt;
}

/// A `first` circle is cut from the contact point to the crossing, another from the crossing to the contact point.
/// On the far side of the contact point the beam is on for the light length only.
std::shared_ptr<TWyxCircle> CreateCrossCircle(const TCircle2D& own, const TCircle2D& other, TPoint2D contact,
                                              bool first, const TSpecialCutupParam& param) {
  const std::optional<TPoint2D> cross_point = CalcCrossPoint(own, other, contact, first, param);
  if (!cross_point) return nullptr;
  auto circle = New<TWyxCircle>(own);
  const double to_cross_point = LengthAlong(own, contact, *cross_point);
  if (first) {
    LeaveUncut(*circle, contact, to_cross_point, circle->GetCurveLength() - param.FLightLength);
  } else {
    LeaveUncut(*circle, contact, param.FLightLength, to_cross_point);
  }
  return circle;
}

/// The circle is cut from a light length before the line that crosses it to a light length past the contact point.
void DealWithCirclePath(TWyxCircle& circle, const TLine2D& line, TPoint2D contact, double light_length) {
  const auto crossings = circle.ToCircle2D().Intersect(line);
  if (crossings.size() != 1) return;
  const double to_crossing = LengthAlong(circle.ToCircle2D(), contact, crossings.front().Point);
  if (to_crossing > 2 * light_length) {
    LeaveUncut(circle, contact, light_length, to_crossing - light_length);
  } else {
    LeaveUncut(circle, contact, to_crossing / 2, to_crossing / 2 + std::min(kShortJoint, light_length / 2));
  }
}

}  // namespace

void TSpecialCutupPath::CalcPath() {
  const std::array circles{CircleOf(FEnds[0]), CircleOf(FEnds[1])};
  if (!circles[0] || !circles[1] || !GetStartPosPath().FCurve || !GetEndPosPath().FCurve) return;
  // Circles that run the same way reach the same crossing only when one is cut towards it and the other from it.
  const bool same_sense = circles[0]->Clockwise == circles[1]->Clockwise;
  const int earlier = CompareCutOrder() > 0 ? 0 : 1;
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = FEnds[i].Position;
    auto circle = CreateCrossCircle(*circles[i], *circles[1 - i], position.GetVirtualPoint(),
                                    same_sense && i == earlier, FSpecialCutupParam);
    if (!circle) return;
    SetCircleAt(position, std::move(circle));
  }
}

void TOneCircleCutupPath::CalcPath() {
  if (!FEnds[0].Shape) return;
  for (int i = 0; i < 2; ++i) {
    TSpecialShapeParam& position = FEnds[i].Position;
    if (const auto* line = As<TWyxLine>(FEnds[i].Shape)) SetLineAt(i, line->GetLine());
    const std::optional<TCircle2D> geometry = CircleOf(FEnds[i]);
    if (!geometry) continue;
    auto circle = New<TWyxCircle>(*geometry);
    if (const auto* line = As<TWyxLine>(FEnds[1 - i].Shape); line && position.FCurve) {
      DealWithCirclePath(*circle, line->GetLine(), position.GetVirtualPoint(), FSpecialCutupParam.FLightLength);
    }
    SetCircleAt(position, std::move(circle));
  }
}

void TOneCircleCutupPath::SetCutupLine(const std::shared_ptr<TWyxCurve>& line, bool is_start) {
  setPathCurve(line, is_start);
  line->SetIsSpecialCutup(true);
  FEnds[is_start ? 0 : 1].Position.FIsConnectCurve = false;
}

}  // namespace sheetnest
