#include "platform/drawing/preview_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/portion.h"

namespace sheetnest {
namespace {

/// Of the bitmap's shorter side.
constexpr double kBorderShare = 0.015;

constexpr TPen kPlatePen{.Color = RgbColor(96, 106, 120), .Width = 2};
constexpr TPen kCutPen{.Color = RgbColor(28, 34, 44)};
constexpr TPen kMarkingPen{.Color = RgbColor(24, 72, 176)};
constexpr TPen kNoCutPen{.Color = RgbColor(112, 112, 112), .Style = TPenStyle::Dot};
constexpr TPen kScrapCutPen{.Color = RgbColor(200, 48, 40), .Style = TPenStyle::Dash};

const TPen& PenFor(const TWyxShape& shape) {
  if (shape.GetChannelPort() == kNoCutPort) return kNoCutPen;
  if (shape.GetChannelPort() == kMarkingPort) return kMarkingPen;
  return shape.GetChannelPort() == kCutoffPort || shape.GetIsRemnantOrCutup() ? kScrapCutPen : kCutPen;
}

/// Light colours, on which dark lines stand out. The parts of a job have indices some fifteen apart, which are a
/// good third of the colour wheel apart here.
TColor PaletteColor(int index) {
  constexpr double kHueStep = 9.1;
  constexpr double kFirstHue = 147;
  constexpr double kBrightest = 226;
  constexpr double kSwing = 74;
  constexpr double kSwingStep = 16;
  constexpr int kShades = 3;

  const double sixths = DegNormalize(kFirstHue + index * kHueStep) / 60;
  const double swing = kSwing + kSwingStep * (index % kShades);
  // Each channel is brightest over a third of the wheel and darkest over the opposite third.
  const auto channel = [&](double phase) {
    const double position = std::fmod(phase + sixths, 6);
    return static_cast<int>(kBrightest - swing * std::clamp(std::min(position, 4 - position), 0.0, 1.0));
  };
  return RgbColor(channel(5), channel(3), channel(1));
}

}  // namespace

TCADPreviewCanvas::TCADPreviewCanvas(int width, int height) : TCADCanvas(width, height), FBitmap(width, height) {}

void TCADPreviewCanvas::CalcViewport(TPoint2D min, TPoint2D max) {
  const double border = std::ceil(std::min(GetWidth(), GetHeight()) * kBorderShare);
  FViewport.CalcViewport(min, max, {border, border}, {GetWidth() - 1 - border, GetHeight() - 1 - border});
}

void TCADPreviewCanvas::DrawFillPart(const TWyxShape& part) {
  DrawFill(part, part.GetColor() != clBlack ? part.GetColor() : PaletteColor(part.GetColorIndex()));
}

void TCADPreviewCanvas::PaintThumbnail(const TWyxDocPortion& portion) {
  if (const auto* model = As<IPlateModel>(portion)) {
    for (const auto& shape : model->GetPlateShapeList()) {
      VisitLeaves(*shape, {}, [this](const TWyxShape& leaf, const TMatrix2D& at) { DrawLeaf(leaf, at, kPlatePen); });
    }
  }
  for (const TWyxShape* shape : portion.GetShapes().Live()) {
    VisitLeaves(*shape, {}, [this](const TWyxShape& leaf, const TMatrix2D& at) { DrawLeaf(leaf, at, PenFor(leaf)); });
  }
}

}  // namespace sheetnest
