#include "pictures/size_marks.h"

#include <cmath>

#include <fmt/format.h>

#include "pictures/emf_canvas.h"
#include "platform/host/number_format.h"
#include "platform/host/unit_config.h"
#include "platform/kernel/portion.h"

namespace sheetnest {
namespace {

// The home-reference types that name a corner.
constexpr int kLeftTop = 1;
constexpr int kLeftBottom = kHomeLeftBottom;
constexpr int kRightTop = 7;
constexpr int kRightBottom = 9;
/// The bits of a home-reference type that name its point; the others are flags.
constexpr int kHomePointMask = 0xFF;

/// In pixels, but the font's size in points.
struct TMarkSizes {
  double Margin;
  double TextGap;
  double Strip;
  double LineEnd;
  double LeastHeight;
  int FontSize;
  int PenWidth;
};

constexpr TMarkSizes kNormalSizes{10, 5, 60, 200, 210, 18, 2};
constexpr TMarkSizes kSmallSizes{5, 2, 30, 100, 105, 9, 1};
/// The width of the small pictures of a report.
constexpr int kSmallPictureWidth = 627;

struct TMarkLayout {
  TPoint2D Corner;
  TPoint2D HorizontalEnd;
  TPoint2D VerticalEnd;
  TRect2D Picture;
  TPoint2D HorizontalText;
  TPoint2D TurnedText;
};

int TurnedClockwise(int corner) {
  switch (corner) {
    case kLeftTop:
      return kRightTop;
    case kLeftBottom:
      return kLeftTop;
    case kRightTop:
      return kRightBottom;
    case kRightBottom:
      return kLeftBottom;
    default:
      return corner;
  }
}

/// `size` is that of the marked picture. A home point that is no corner is laid out as the left top one, but its lines
/// run on towards the far ends.
TMarkLayout LayOut(int corner, TPoint2D size, double picture_height, const TMarkSizes& sizes) {
  const auto [margin, gap, strip, line_end, least_height, font_size, pen_width] = sizes;
  const bool at_right = corner == kRightTop || corner == kRightBottom;
  const bool at_bottom = corner == kLeftBottom || corner == kRightBottom;
  const bool at_left = corner == kLeftTop || corner == kLeftBottom;
  const bool at_top = corner == kLeftTop || corner == kRightTop;

  const TPoint2D start{at_right ? size.X - margin : margin, at_bottom ? size.Y - margin : margin};
  const TPoint2D picture{at_right ? 0 : strip, at_bottom ? size.Y - strip - picture_height : strip};
  return {
      .Corner = start,
      .HorizontalEnd = {at_left ? line_end : size.X - line_end, start.Y},
      .VerticalEnd = {start.X, at_top ? line_end : size.Y - line_end},
      .Picture = TRect2D{0, 0, size.X - strip, picture_height}.Translated(picture),
      .HorizontalText = {at_right ? size.X - line_end - margin : strip, (at_bottom ? size.Y - strip : margin) + gap},
      .TurnedText = {(at_right ? size.X - strip : margin) + gap, at_bottom ? size.Y - strip : margin + line_end}};
}

std::string SizeText(char axis, double length) {
  const TUnitConfig& units = AppSys().GetUnitConfig();
  const int decimals = units.IsInch ? 4 : 2;
  return NumberFormat().Localize(fmt::format("{} = {:.{}f}", axis, units.MetricToLocal(length), decimals));
}

}  // namespace

void AddSizeMarks(TMetafile& picture, const TRect2D& plate, int home_ref_type) {
  if (picture.IsEmpty()) return;
  int corner = home_ref_type & kHomePointMask;
  if (CompareValue(plate.Height(), plate.Width(), kSquareTolerance) > 0) corner = TurnedClockwise(corner);

  const double width = picture.GetWidth();
  const TMarkSizes& sizes = picture.GetWidth() == kSmallPictureWidth ? kSmallSizes : kNormalSizes;
  const double picture_height = std::nearbyint(picture.GetHeight() * (width - sizes.Strip) / width);
  const double height = std::max(sizes.Strip + picture_height, sizes.LeastHeight);
  const TMarkLayout layout = LayOut(corner, {width, height}, picture_height, sizes);

  std::string horizontal_text = SizeText('X', plate.Width());
  std::string turned_text = SizeText('Y', plate.Height());
  if (CompareValue(plate.Height(), plate.Width()) > 0) std::swap(horizontal_text, turned_text);

  // The metafile keeps the unmarked picture until this canvas goes.
  TEmfCADCanvas canvas(picture, picture.GetWidth(), static_cast<int>(height));
  canvas.Pen.Width = sizes.PenWidth;
  canvas.DrawLine(layout.Corner, layout.HorizontalEnd);
  canvas.DrawLine(layout.Corner, layout.VerticalEnd);
  canvas.StretchDraw(layout.Picture, picture);
  canvas.Font.Size = sizes.FontSize;
  canvas.TextOut(layout.HorizontalText, horizontal_text);
  RotateFont(canvas.Font, 90, true);
  canvas.TextOut(layout.TurnedText, turned_text);
}

}  // namespace sheetnest
