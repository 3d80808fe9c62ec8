#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/drawing/surface.h"
#include "platform/drawing/viewport.h"

namespace sheetnest {

class TMetafile;

enum class TBrushStyle { Clear, Solid };

/// What `TextOut` puts behind its letters.
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::Clear;
};

struct TFont {
  int Size = 9;  ///< Points, at 96 pixels to the inch.
  TColor Color = clBlack;
  int Orientation = 0;  ///< Degrees counter-clockwise.
};

void RotateFont(TFont& font, int degrees, bool counter_clockwise);

struct TTextExtent {
  int Width = 0;
  int Height = 0;
};

/// The state of a shape that is about to be drawn.
enum class TCanvasStyle { Normal, Selected, PosInvalid };

/// Draws shapes through a viewport, and lines, texts and pictures in pixels.
class TCADCanvas {
 public:
  TCADCanvas(const TCADCanvas&) = delete;
  TCADCanvas& operator=(const TCADCanvas&) = delete;
  virtual ~TCADCanvas() = default;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  /// The drawing colour, which `DrawShape` takes when it is asked to.
  TColor Color = clBlack;

  [[nodiscard]] int GetWidth() const { return FWidth; }
  [[nodiscard]] int GetHeight() const { return FHeight; }
  [[nodiscard]] virtual TWyxViewport& GetViewport() = 0;
  /// For threads that share a canvas.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(FLock); }

  /// The shape as it was drawn, without compensation or leads; of an insert, its live shapes. With `styled` it is in
  /// `Color` and in the style of its state, else as the pen stands.
  void DrawShape(const TWyxShape& shape, bool styled);
  /// The material of a closed curve or an insert. Holes keep what lies beneath them.
  void DrawFill(const TWyxShape& shape, TColor color);
  /// As `DrawFill`; the name under which thumbnails of a running job ask for it.
  void DrawFillNew(const TWyxShape& shape, TColor color) { DrawFill(shape, color); }

  // These work in pixels.
  void DrawLine(TPoint2D from, TPoint2D to);
  [[nodiscard]] TTextExtent TextExtent(const std::string& text) const;
  /// A turned text turns about `top_left`.
  void TextOut(TPoint2D top_left, const std::string& text);
  /// Pens keep their widths. An empty picture or target gives nothing.
  void StretchDraw(const TRect2D& target, const TMetafile& picture);
  void Draw(TPoint2D top_left, const TMetafile& picture);

 protected:
  using TLeafVisitor = std::function<void(const TWyxShape& leaf, const TMatrix2D& placement)>;

  /// Throws as `CheckPictureSize`.
  TCADCanvas(int width, int height);

  [[nodiscard]] virtual TSurface& CreateHandle() = 0;
  /// Adjusts the pen for one shape: dotted for a selected one, twice as wide for one that lies where it may not.
  virtual void SetCanvasStyle(TCanvasStyle style);

  /// Visits the shape or, for an insert, the live shapes at any depth that are no inserts. It makes no copies.
  static void VisitLeaves(const TWyxShape& shape, const TMatrix2D& placement, const TLeafVisitor& visit);
  void DrawLeaf(const TWyxShape& leaf, const TMatrix2D& placement, const TPen& pen);

 private:
  int FWidth;
  int FHeight;
  std::recursive_mutex FLock;
};

}  // namespace sheetnest
