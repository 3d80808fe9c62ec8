#pragma once

#include "platform/kernel/curve.h"

namespace sheetnest {

// What a shape or a micro-joint means to the beam.

/// Whether the shape is a part's outer contour, or a piece of it.
[[nodiscard]] inline bool IsFilledOutline(const TWyxShape& shape) {
  const auto* curve = As<TWyxCurve>(shape);
  return curve && curve->IsFill() && curve->GetKind() == kOutlineKind;
}

/// Whether cutting the curve parts the material: it is no mark, and no extra pass for a bevel.
[[nodiscard]] inline bool CutsThrough(const TWyxCurve& curve) {
  return !IsUncutPort(curve.GetChannelPort()) && curve.GetIsBeveLingShape() != kBevelPass;
}

/// Whether the joint is a stop of the beam at one place, rather than a bridge.
[[nodiscard]] inline bool IsBeamStop(const TWyxMicroConnect& joint) {
  return joint.GetFlagBit(TWyxMicroConnect::kStopBit);
}

/// How much the joint leaves uncut.
[[nodiscard]] inline double UncutLength(const TWyxMicroConnect& joint) { return IsBeamStop(joint) ? 0 : joint.Length; }

}  // namespace sheetnest
