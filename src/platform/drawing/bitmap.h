#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/surface.h"

namespace sheetnest {

/// An opaque picture of pixels.
class TBitmap {
 public:
  /// White all over. Throws `EGraphics` for a side below 1 or above `kMaxPictureSide`.
  TBitmap(int width, int height);

  [[nodiscard]] int GetWidth() const { return FWidth; }
  [[nodiscard]] int GetHeight() const { return FHeight; }
  /// Throws `EGraphics` outside the picture.
  [[nodiscard]] TColor GetPixel(int x, int y) const;
  /// The bytes of a PNG file.
  [[nodiscard]] std::string ToPng() const;

  bool operator==(const TBitmap&) const = default;

 private:
  friend class TBitmapSurface;

  int FWidth;
  int FHeight;
  std::vector<std::uint32_t> FPixels;  ///< Row by row from the top, each 0xFFRRGGBB.
};

/// Draws into a bitmap, which must outlive it. Edges are smoothed, but level and upright lines lie on whole pixels.
class TBitmapSurface final : public TSurface {
 public:
  explicit TBitmapSurface(TBitmap& bitmap);
  ~TBitmapSurface() override;

  void Draw(TDrawingStep step) override;

 private:
  class TPainter;
  std::unique_ptr<TPainter> FPainter;
};

}  // namespace sheetnest
