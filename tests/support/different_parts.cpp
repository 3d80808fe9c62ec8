#include "support/different_parts.h"

#include <cmath>

#include "support/drawing_text.h"
#include "support/random_outlines.h"

namespace sheetnest {

namespace {

constexpr double kPitch = 300;
constexpr double kCore = 0.6;
/// Well inside the nearest that a side of a star with this core comes to its centre.
constexpr double kHoleShare = 0.25;

}  // namespace

std::string DifferentPartsDrawing(int count, unsigned seed) {
  TRandomOutlines random(seed);
  const int columns = std::max(static_cast<int>(std::ceil(std::sqrt(count))), 1);
  TDrawingText drawing;
  for (int i = 0; i < count; ++i) {
    const TPoint2D center{(i % columns) * kPitch, (i / columns) * kPitch};
    const double radius = random.Between(30, 120);
    const int corners = static_cast<int>(random.Between(6, 13));
    drawing.Entities += DxfLines(random.Star(center, radius, corners, kCore));
    if (i % 2 == 1) drawing.Entities += DxfCircle(center, kHoleShare * radius);
  }
  return drawing.Bytes();
}

}  // namespace sheetnest
