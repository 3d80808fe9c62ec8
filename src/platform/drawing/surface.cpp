/*
 * Checks picture sizes and brings positions and pen widths into the range that surfaces can
 * handle.
 */
#include "platform/drawing/surface.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace sheetnest {

void CheckPictureSize(int width, int height) {
  if (std::min(width, height) < 0 || std::max(width, height) > kMaxPictureSide) {
    throw EGraphics(fmt::format("A picture cannot be {} x {} pixels.", width, height));
  }
}

void CheckVisibleSize(int width, int height) {
  CheckPictureSize(width, height);
  if (width == 0 || height == 0) throw EGraphics("A picture needs a width and a height.");
}

TPoint2D WithinReach(TPoint2D pixel) {
  constexpr double kReach = 1e6;
  // NaN becomes 1e6, because `fmin` returns its other operand then; `std::clamp` would let it
  // through.
  const auto limited = [](double value) { return std::fmax(-kReach, std::fmin(value, kReach)); };
  return {limited(pixel.X), limited(pixel.Y)};
}

int TPen::DrawnWidth() const { return std::clamp(Width, 1, kMaxPictureSide); }

}  // namespace sheetnest
