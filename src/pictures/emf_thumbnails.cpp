// The whole pictures that `TEmfCADCanvas` makes, each on a canvas of its own.

#include <optional>

#include "model/sheets/nest_result.h"
#include "pictures/emf_canvas.h"
#include "pictures/size_marks.h"
#include "platform/base/scope_guard.h"
#include "platform/drawing/metafile_thumbnail.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

// A sheet is measured by its plate, so the empty margin around its parts belongs to the picture;
// another portion is measured by its own extents.
TRect2D WorldRect(const TWyxDocPortion& portion) {
  const auto* sheet = As<TWyxNestResult>(portion);
  return sheet ? sheet->GetPlateRect() : TRect2D::CreateNormalize(portion.GetExtMin(), portion.GetExtMax());
}

void DrawHostLabels(TEmfCADCanvas& canvas, TWyxDocPortion& portion, bool part_numbers,
                    std::optional<bool> use_result_rect) {
  const auto labeller = AppSys().Supports<IPartLabelService>();
  if (!labeller) return;
  // The service is shared between pictures, so the getter is set each time, even to an empty one;
  // otherwise the getter of an earlier picture would stay.
  labeller->SetLabelTextGetter(part_numbers ? TEmfCADCanvas::GetPartID : IPartLabelService::TLabelTextGetter());
  // Without a value the service keeps the setting that it has.
  if (use_result_rect) labeller->SetUseResultRect(*use_result_rect);
  labeller->DrawLabels(canvas, portion);
}

}  // namespace

void TEmfCADCanvas::FitTurned(const TRect2D& world, int preview_mode) {
  // The preview mode belongs to the shared configuration. It is replaced for this one fit and put
  // back on return, also when the fit throws.
  const TScopedValue mode(CADConfig().PreviewMode, preview_mode);
  FViewport.AutoFit = true;
  CalcViewport(world.MinPoint(), world.MaxPoint());
}

void TEmfCADCanvas::GetThumbnail(TWyxDocPortion& portion, TMetafile& metafile, int width, int height,
                                 const TPlainPictureOptions& options) {
  TEmfCADCanvas canvas(metafile, std::max(width, height), std::min(width, height));
  canvas.FPenWidth = options.PenWidth;
  canvas.FPenColor = options.PenColor;
  canvas.FitTurned(WorldRect(portion), kPreviewAlong);
  // Labels come before the shapes, because `TryDrawShapeLabel` paints them on solid white, which
  // would cover lines that were already there.
  if (options.PartNumbers || options.Labels) DrawHostLabels(canvas, portion, options.PartNumbers, std::nullopt);
  canvas.PaintThumbnail(portion, true);
}

void TEmfCADCanvas::GetThumbnail(TWyxDocPortion& portion, TMetafile& metafile, int width, int height,
                                 const TReportPictureOptions& options) {
  const auto* sheet = As<TWyxNestResult>(portion);
  const TRect2D plate = sheet ? sheet->GetPlateRect() : TRect2D::AtPoint(Org2D);
  const TRect2D world = sheet && options.ResultRect ? sheet->GetResultRect() : WorldRect(portion);
  // The parts are turned as their plate would be, whatever the shape of the box around them.
  const bool lies_across = (plate.Height() - plate.Width()) * (world.Height() - world.Width()) < 0;
  {
    TEmfCADCanvas canvas(metafile, std::max(width, height), std::min(width, height));
    // A plate 1000 wide and 2000 high gives 1000, and a box of parts 900 wide and 400 high gives
    // -500; the product is negative, so the box is laid across. A square, or a portion that is no
    // sheet, gives 0 and is laid along.
    canvas.FitTurned(world, lies_across ? kPreviewAcross : kPreviewAlong);
    if (options.PartNumbers || options.Labels) DrawHostLabels(canvas, portion, options.PartNumbers, options.ResultRect);
    canvas.PaintThumbnail(portion, !options.ResultRect);
  }
  // The metafile has its picture only once the canvas above is gone, so the marks are added
  // outside that block.
  if (options.SizeMarks) AddSizeMarks(metafile, plate, portion.GetHomeRefType());
}

TMetafile TEmfCADCanvas::GetQRThumbnail(TWyxDocPortion& portion, int width, int height) {
  TMetafile picture;
  {
    // The inner block ends the canvas, and so completes the picture, before it is returned.
    TEmfCADCanvas canvas(picture, width, height);
    const TRect2D world = WorldRect(portion);
    // Fits directly instead of through `FitTurned`, so neither the preview mode nor `AutoFit` is
    // changed here.
    canvas.CalcViewport(world.MinPoint(), world.MaxPoint());
    canvas.PaintThumbnail(portion, true);
  }
  return picture;
}

TMetafile TEmfCADCanvas::GetPartThumbnail(TWyxNestPart& part, int width, int height, TColor color) {
  return TCADMetaFileCanvas::GetThumbnailEmf(part, width, height, color);
}

void TEmfCADCanvas::PaintLabels(TWyxDocPortion& portion, TMetafile& metafile, int width, int height, bool rotate) {
  TEmfCADCanvas canvas(metafile, width, height);
  // The metafile is source and target at once. Its old picture must be drawn now, while it is
  // still there, since the new recording takes its place when the canvas goes.
  canvas.Draw(Org2D, metafile);
  const TRect2D world = WorldRect(portion);
  canvas.CalcViewport(world.MinPoint(), world.MaxPoint());
  canvas.FRotate90 = rotate;
}

}  // namespace sheetnest
