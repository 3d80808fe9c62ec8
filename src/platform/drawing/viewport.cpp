/*
 * Builds the matrix from world to pixels: the world's centre moves to the origin, is turned if the
 * configuration asks for it, scaled, and moved to the screen's centre.
 */
#include "platform/drawing/viewport.h"

#include <limits>

#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

// A world of 200 x 100 on a screen of 300 x 400 does not lie along it, so only `kPreviewAlong`
// turns it.
bool ShouldTurn(const TRect2D& world, const TRect2D& screen, int preview_mode) {
  const int world_shape = CompareValue(world.Width(), world.Height(), kSquareTolerance);
  if (world_shape == 0) return false;
  const bool lies_along = (world_shape > 0) == (screen.Width() >= screen.Height());
  return preview_mode == (lies_along ? kPreviewAcross : kPreviewAlong);
}

/// A world without extent one way is fitted by the other; a single point is shown at one pixel to the unit.
double FittingScale(const TRect2D& world, const TRect2D& screen) {
  constexpr double kUnlimited = std::numeric_limits<double>::infinity();
  // Infinity leaves the choice to the other side, and avoids a division by nearly 0.
  const auto fit = [](double room, double extent) { return extent > kCoincidence ? room / extent : kUnlimited; };
  const double scale = std::min(fit(screen.Width(), world.Width()), fit(screen.Height(), world.Height()));
  return scale < kUnlimited ? scale : 1;
}

}  // namespace

void TWyxViewport::CalcViewport(TPoint2D world_min, TPoint2D world_max, TPoint2D screen_min, TPoint2D screen_max) {
  const TRect2D world = TRect2D::CreateNormalize(world_min, world_max);
  const TRect2D screen = TRect2D::CreateNormalize(screen_min, screen_max);
  if (!std::isfinite(world.Width() + world.Height())) throw EGraphics("A picture cannot show a world without bounds.");

  FMatrix = TMatrix2D().Translate(-world.Center());
  if (AutoFit && ShouldTurn(world, screen, CADConfig().PreviewMode)) FMatrix.Rotate(-kPi / 2);
  // Measured after the turn, which swaps the sides. A 200 x 100 world on a 400 x 300 screen gets
  // min(2, 3) = 2.
  const double scale = FittingScale(FMatrix.Apply(world), screen);
  FMatrix.Scale(scale, -scale).Translate(screen.Center());
}

}  // namespace sheetnest
