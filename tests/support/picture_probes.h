#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/drawing/bitmap.h"
#include "platform/drawing/metafile.h"

namespace sheetnest {

template <class Step>
[[nodiscard]] std::vector<Step> StepsOf(const TMetafile& picture) {
  std::vector<Step> steps;
  for (const TDrawingStep& step : picture.Steps()) {
    if (const auto* wanted = std::get_if<Step>(&step)) steps.push_back(*wanted);
  }
  return steps;
}

[[nodiscard]] std::vector<std::string> TextsOf(const TMetafile& picture);
[[nodiscard]] TBitmap Rendered(const TMetafile& picture);
[[nodiscard]] TColor PixelAt(const TBitmap& bitmap, TPoint2D pixel);
/// Around the pixels of that colour or, without one, those that are not white.
[[nodiscard]] TRect2D BoxOfPixels(const TBitmap& bitmap, std::optional<TColor> color = {});

/// Has `emf2svg-conv` and `rsvg-convert` show the picture's file, and says how that differs from what `Rendered` gives.
/// Empty when every dark pixel of either has one near it in the other.
[[nodiscard]] std::string DifferenceInOtherReader(const TMetafile& picture);

}  // namespace sheetnest
