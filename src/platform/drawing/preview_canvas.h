#pragma once

#include "platform/drawing/bitmap.h"
#include "platform/drawing/canvas.h"

namespace sheetnest {

class TWyxDocPortion;

/// A canvas with a bitmap of its own, which begins white.
class TCADPreviewCanvas : public TCADCanvas {
 public:
  /// Throws `EGraphics` for a size that no bitmap can have.
  TCADPreviewCanvas(int width, int height);

  /// The colour that those who draw on this canvas give its pen.
  TColor PenColor = clBlack;

  [[nodiscard]] TWyxViewport& GetViewport() override { return FViewport; }
  /// Fits the world rectangle into the bitmap, with a narrow border.
  void CalcViewport(TPoint2D min, TPoint2D max);
  [[nodiscard]] const TBitmap& GetBitmap() const { return FBitmap; }

  /// Fills a placed part in its own colour or, when it has none, in that of its colour index.
  void DrawFillPart(const TWyxShape& part);
  /// The lines of the portion's live shapes, with cuts, marking and what is not cut told apart, and those of its plate.
  void PaintThumbnail(const TWyxDocPortion& portion);

 protected:
  [[nodiscard]] TSurface& CreateHandle() override { return FSurface; }

 private:
  TBitmap FBitmap;
  TBitmapSurface FSurface{FBitmap};
  TWyxViewport FViewport;
};

}  // namespace sheetnest
