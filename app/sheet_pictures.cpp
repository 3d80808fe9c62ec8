/*
 * Draws a sheet in two forms: a bitmap painted on a canvas, and EMF bytes gathered in a string
 * stream. Both take their width and height from the plate's rectangle through `SizeFor`.
 */
#include "sheet_pictures.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "model/sheets/nest_result.h"
#include "pictures/picture_services.h"
#include "platform/drawing/preview_canvas.h"

namespace sheetnest {
namespace {

constexpr int kLongSide = 1600;
constexpr int kLeastSide = 200;
constexpr TColor kSteelColor = RgbColor(232, 235, 240);

struct TPictureSize {
  int Width;
  int Height;
};

/// In the proportions of the box.
TPictureSize SizeFor(const TRect2D& box) {
  // `kCoincidence` keeps the divisor above zero for a box without extent.
  const double long_side = std::max({box.Width(), box.Height(), kCoincidence});
  const auto pixels = [long_side](double side) {
    // A plate of 3000 by 1500 gives 1600 by 800. One of 3000 by 150 would be 80 high and is raised
    // to 200, so a narrow plate loses its proportions.
    return std::max(static_cast<int>(std::lround(kLongSide * side / long_side)), kLeastSide);
  };
  return {pixels(box.Width()), pixels(box.Height())};
}

}  // namespace

TBitmap SheetPicture(const TWyxNestResult& sheet) {
  const TRect2D plate = sheet.GetPlateRect();
  const auto [width, height] = SizeFor(plate);
  TCADPreviewCanvas canvas(width, height);
  canvas.CalcViewport(plate.MinPoint(), plate.MaxPoint());
  for (const auto& shape : sheet.GetPlateShapeList()) {
    // The outline is told by its address, not by its place in the list.
    const bool is_outline = shape.get() == sheet.GetPlateShape();
    canvas.DrawFill(*shape, is_outline ? kSteelColor : clWhite);
  }
  for (const TWyxNestedPart* part : sheet.GetNestedParts()) canvas.DrawFillPart(*part);
  canvas.PaintThumbnail(sheet);
  return canvas.GetBitmap();
}

std::string SheetEmf(TWyxNestResult& sheet) {
  const auto [width, height] = SizeFor(sheet.GetPlateRect());
  std::ostringstream bytes;
  TDrawResultEmf::GetReportThumbnail(sheet, bytes, width, height, {.SizeMarks = true});
  return std::move(bytes).str();
}

}  // namespace sheetnest
