#pragma once

#include "platform/geometry/polyline.h"

namespace sheetnest {

inline constexpr double kSawToothWidth = 10;
inline constexpr double kSawToothHeight = 20;

/// A closed loop that crosses itself once in each tooth: a row of teeth out along the x axis and the same row back,
/// out of step, so that each way runs up where the other runs down. Between two crossings it winds around a diamond of
/// half a tooth's box, the diamonds turn by turns, and it spans the width of all its teeth.
inline TVPolyline2D CrossingSaw(int crossings) {
  TVPolyline2D loop;
  const auto corner = [](int column, bool up) { return TPoint2D{column * kSawToothWidth, up ? kSawToothHeight : 0}; };
  for (int column = 0; column <= crossings; ++column) loop.push_back(corner(column, column % 2 == 1));
  for (int column = crossings; column >= 0; --column) loop.push_back(corner(column, column % 2 == 0));
  loop.push_back(loop.front());
  return loop;
}

}  // namespace sheetnest
