#pragma once

#include <string>
#include <variant>

#include "platform/geometry/polyline.h"
#include "platform/kernel/shape.h"

namespace sheetnest {

// Positions on a surface are pixels, x to the right and y downward. Whole numbers are the centres of pixels.

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;

[[nodiscard]] constexpr TColor RgbColor(int red, int green, int blue) { return red | green << 8 | blue << 16; }

inline constexpr int kMaxPictureSide = 16384;
/// Throws `EGraphics` for a side that is negative or above `kMaxPictureSide`.
void CheckPictureSize(int width, int height);
/// Throws for a side of 0 as well.
void CheckVisibleSize(int width, int height);

/// The point, or the nearest one that every surface can express; that lies far outside any picture.
[[nodiscard]] TPoint2D WithinReach(TPoint2D pixel);

/// Numbered as in a metafile.
enum class TPenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::Solid;
  int Width = 1;  ///< Pixels; anything below 1 draws as 1.

  bool operator==(const TPen&) const = default;
  [[nodiscard]] int DrawnWidth() const;
};

struct TStroke {
  TVPolyline2DList Lines;
  TPen Pen;

  bool operator==(const TStroke&) const = default;
};

/// Covers what lies inside an odd number of the loops, whichever way they run.
struct TFill {
  TVPolyline2DList Loops;
  TColor Color = clBlack;

  bool operator==(const TFill&) const = default;
};

/// One line of text.
struct TTextRun {
  std::string Text;
  TPoint2D Origin;   ///< Where its base line begins.
  double Size = 0;   ///< The height of an ideograph, in pixels.
  double Angle = 0;  ///< Counter-clockwise, as it is seen.
  TColor Color = clBlack;

  bool operator==(const TTextRun&) const = default;
};

using TDrawingStep = std::variant<TStroke, TFill, TTextRun>;

/// What a canvas draws on.
class TSurface {
 public:
  virtual ~TSurface() = default;
  virtual void Draw(TDrawingStep step) = 0;
};

}  // namespace sheetnest
