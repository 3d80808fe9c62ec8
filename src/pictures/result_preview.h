#pragma once

#include <optional>
#include <string_view>

#include "platform/drawing/preview_canvas.h"
#include "platform/engine/engine_result.h"
#include "platform/host/application.h"

namespace sheetnest {

class TWyxNestedPart;
class TWyxNestPartsGroup;
class TWyxNestPlate;
class TWyxNestResult;

// Bitmap thumbnails, drawn on the host's main thread. With `fit` the plate is turned when that lays its long side along
// the picture's. A size that no bitmap can have is an `EGraphics`.

class IResultThumbnail : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{925591BA-DEDC-496E-B229-EB93D338AF13}";

  /// The sheet in lines, with one of its parts filled in the colour. Nothing without a sheet or a plate.
  [[nodiscard]] virtual std::optional<TBitmap> GetThumbailWithOnePart(const TWyxNestResult* sheet,
                                                                      const TWyxNestedPart* part, int width, int height,
                                                                      bool fit, TColor color) const = 0;
};

/// Answered by the object that is registered as `IResultThumbnail`.
class IPreviewNestResult : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{9D4975E3-1DE8-4875-889E-84E46B58C4AA}";

  /// See `TPreviewNestResult::GetThumbnail`.
  [[nodiscard]] virtual std::optional<TBitmap> GetNestResultThumbnail(const TNestedPlateResult& sheet, int width,
                                                                      int height, bool fit, TColor part_color,
                                                                      TColor plate_color, bool reserved) const = 0;
};

class TPreviewNestResult : public IResultThumbnail, public IPreviewNestResult {
 public:
  /// One sheet of an engine result, as far as it is used, with its parts filled green and drawn in `part_color`.
  /// Nothing when its space stands for no plate of a document. The job that reported the sheet may still be running.
  [[nodiscard]] static std::optional<TBitmap> GetThumbnail(const TNestedPlateResult& sheet, int width, int height,
                                                           bool fit, TColor part_color, TColor plate_color,
                                                           bool reserved = false);

  // Each draws its lines in the canvas's `PenColor`.
  static void DrawPlate(TCADPreviewCanvas& canvas, const TWyxNestPlate& plate);
  static void DrawParts(TCADPreviewCanvas& canvas, const TNestedPartResults& parts);
  static void DrawPart(TCADPreviewCanvas& canvas, const TNestedPartResult& part, bool fill);
  static void DrawPart(TCADPreviewCanvas& canvas, const TWyxShape& shape, TColor color, bool highlight);

  [[nodiscard]] std::optional<TBitmap> GetThumbailWithOnePart(const TWyxNestResult* sheet, const TWyxNestedPart* part,
                                                              int width, int height, bool fit,
                                                              TColor color) const override;
  [[nodiscard]] std::optional<TBitmap> GetNestResultThumbnail(const TNestedPlateResult& sheet, int width, int height,
                                                              bool fit, TColor part_color, TColor plate_color,
                                                              bool reserved) const override;
};

class TCADPartGroupPreviewCanvas : public TCADPreviewCanvas {
 public:
  using TCADPreviewCanvas::TCADPreviewCanvas;

  /// With `fill` each part has its own colour.
  [[nodiscard]] static TBitmap GetPartsGroupThumbnail(const TWyxNestPartsGroup& group, int width, int height,
                                                      bool fill);
};

}  // namespace sheetnest
