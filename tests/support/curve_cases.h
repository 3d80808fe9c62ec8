#pragma once

#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/poly_bezier.h"
#include "platform/kernel/simple_curves.h"
#include "support/path_cases.h"

namespace sheetnest {

inline TLABPolylineList CutOf(const TWyxShape& shape) {
  TGeoGeometry geometry;
  shape.Draw(geometry, true);
  return geometry.Paths;
}

inline void Repose(TWyxShape& shape, const TPose& pose) {
  shape.Transform(pose.Matrix);
  if (pose.Reversed) shape.ReverseDir();
}

/// One of each class, and an open polyline; all some tens of millimetres in size.
inline TWyxCurveList CurvesOfEveryClass() {
  TPathDice dice(7);
  return {New<TWyxLine>(TPoint2D{1, 2}, TPoint2D{70, 31}),
          New<TWyxArc>(TArc2D{{3, 4}, 25, 1, -4}),
          New<TWyxCircle>(TPoint2D{3, 4}, 20.0),
          New<TWyxLwPolyline>(TRect2D{0, 0, 60, 40}),
          New<TWyxLwPolyline>(dice.Loop(50, false)),
          New<TWyxLwPolyline>(dice.Loop(50, false).SubPath(0, 6)),
          New<TWyxPolyBezier>(dice.Loop(50))};
}

/// Compensation, equal leads at both ends, rings, a start of its own and two joints.
inline void GiveTechnology(TWyxCurve& curve) {
  const TWyxLeadParam lead{kArcLead, 2, kPi / 2};
  curve.SetIsFill(true);
  curve.SetToolCompensation(0.2, 0, kCompensateByFill);
  curve.SetLeadParam(0.37 * curve.GetEndParam(), lead, lead);
  curve.SetRingSetting(100);
  curve.AddMicroConnect(0.14 * curve.GetEndParam(), 0.8);
  curve.AddMicroConnect(0.71 * curve.GetEndParam(), 1.5,
                        {.Kind = 2, .Flags = 0x80000001, .ExtraData = R"({"a":"<&>"})"});
}

}  // namespace sheetnest
