/*
 * Draws bitmap previews of an engine's sheet, of a document's sheet with one part highlighted, and
 * of a group of parts. For an engine's sheet the plate is found through the nest space, perhaps
 * replaced by a smaller rectangle, fitted into the view and drawn before the parts. A part with a
 * definition in the document is drawn as an insert of it, any other as inserts of temporary blocks
 * made from its polygons. The drawing methods rely on a viewport that is already fitted.
 */
#include "pictures/result_preview.h"

#include "model/groups/parts_group.h"
#include "model/sheets/nest_result.h"
#include "nesting/engine_adapters.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

constexpr int kPlatePenWidth = 2;
constexpr int kPartPenWidth = 1;
constexpr char kAlterPlateName[] = "AlterPlate";
/// A part that reaches further than this beyond the used length shows that it was not measured along that side.
constexpr double kOverhangTolerance = 0.1;

// The pen copies `PenColor` here, so a new `PenColor` shows only after the next call.
// `GetThumbnail` therefore sets it before `DrawPlate` and again before `DrawParts`.
void SetLinePen(TCADPreviewCanvas& canvas, int width) {
  canvas.Pen = {canvas.PenColor, TPenStyle::Solid, width};
  canvas.Brush.Style = TBrushStyle::Clear;
}

void FitToPlate(TCADPreviewCanvas& canvas, const TWyxNestPlate& plate, bool fit) {
  int& preview_mode = CADConfig().PreviewMode;
  // The mode is shared configuration and is restored on return. Without `fit` it is replaced by
  // itself, which changes nothing.
  const TScopedValue mode(preview_mode, fit ? kPreviewAlong : preview_mode);
  canvas.GetViewport().AutoFit = fit;
  canvas.CalcViewport(plate.GetExtMin(), plate.GetExtMax());
}

// Places each part as the engine does, turned about the origin and then moved, and tests the
// points of the first loop of each polygon. Empty polygons pass, and so does a sheet without
// parts.
bool HoldsAllParts(const TRect2D& rect, const TNestedPlateResult& sheet) {
  return std::ranges::all_of(sheet.PartResults, [&rect](const TNestedPartResultPtr& placed) {
    const TMatrix2D placement = TMatrix2D().Rotate(placed->GetRotation()).Translate(placed->GetTranslation());
    const auto is_held = [&](TPoint2D point) { return rect.Contains(placement.Apply(point), kOverhangTolerance); };
    return std::ranges::all_of(placed->GetPart()->GetPolygons(), [&](const TVHPolygon& polygon) {
      return polygon.empty() || std::ranges::all_of(polygon.front(), is_held);
    });
  });
}

/// The rectangle that is shown in place of the plate, if any.
std::optional<TRect2D> AlteredPlateRect(const TNestedPlateResult& sheet, const TWyxNestPlate& plate) {
  // A region is shown by the box of its outline, whatever the used length; without a valid box the
  // plate itself is shown.
  if (auto* region = dynamic_cast<TRegionNestSpaceGon*>(sheet.Space.get())) {
    const TRect2D box = region->GetOutline().GetBound();
    return box.IsValid() ? std::optional(box) : std::nullopt;
  }
  if (sheet.UsedLength <= 0) return std::nullopt;

  TRect2D used = plate.GetBoundBox();
  // The used length is measured along the longer side. A plate of 3000 by 1500 with 1200 used
  // becomes 1200 by 1500; one of 1500 by 3000 becomes 1500 by 1200. A square is shortened in X.
  if (used.Height() > used.Width()) {
    used.YMax = used.YMin + sheet.UsedLength;
  } else {
    used.XMax = used.XMin + sheet.UsedLength;
  }
  // With 1200 used from X = 0, a part that reaches 1200.05 is still held, but one that reaches
  // 1200.2 gives the whole plate back, so that no part is drawn outside it.
  return HoldsAllParts(used, sheet) ? std::optional(used) : std::nullopt;
}

/// The engine turns a part about the origin, wherever its base point lies.
std::shared_ptr<TWyxInsert> PlacedInsert(TWyxBlock& block, const TNestedPartResult& part) {
  // An insert is placed by its block's base point, so the engine's rotation and translation are
  // first converted into the offset of that point.
  const TPoint2D offset = PlacementOffsetOf(block, part.GetRotation(), part.GetTranslation());
  return block.NewInsert(block.GetBasePoint() + offset, part.GetRotation());
}

std::shared_ptr<TWyxBlock> BlockOf(const TLABHPolygon& polygon) {
  auto block = New<TWyxBlock>();
  // Ends on return, before the caller gets the block.
  const auto update = UpdateScope(block.get());
  for (const TLABPolyline& loop : polygon) {
    // A loop that yields no curve is left out.
    if (auto curve = TWyxCurve::FromPath(loop)) block->GetShapes().Add(std::move(curve));
  }
  return block;
}

}  // namespace

std::optional<TBitmap> TPreviewNestResult::GetThumbnail(const TNestedPlateResult& sheet, int width, int height,
                                                        bool fit, TColor part_color, TColor plate_color,
                                                        bool /*reserved*/) {
  const auto* space = dynamic_cast<const TWyxNestSpaceGon*>(sheet.Space.get());
  // Holds a share in the plate while it is drawn, and lets the temporary rectangle below take its
  // place under the same ownership. A space of another kind, or one without a plate, ends in no
  // picture.
  std::shared_ptr<const TWyxNestPlate> plate = Share(space ? space->PlateObj() : nullptr);
  if (!plate) return std::nullopt;
  if (const auto rect = AlteredPlateRect(sheet, *plate))
    plate = TWyxNestPlate::CreateRect(*rect, 1, kAlterPlateName, 0);

  TCADPreviewCanvas canvas(width, height);
  FitToPlate(canvas, *plate, fit);
  canvas.PenColor = plate_color;
  DrawPlate(canvas, *plate);
  canvas.PenColor = part_color;
  DrawParts(canvas, sheet.PartResults);
  return canvas.GetBitmap();
}

void TPreviewNestResult::DrawPlate(TCADPreviewCanvas& canvas, const TWyxNestPlate& plate) {
  SetLinePen(canvas, kPlatePenWidth);
  for (const TWyxShape* shape : plate.GetShapes().Live()) canvas.DrawShape(*shape, false);
}

void TPreviewNestResult::DrawParts(TCADPreviewCanvas& canvas, const TNestedPartResults& parts) {
  // One lock spans the whole loop instead of one for each part.
  const auto lock = canvas.Lock();
  for (const TNestedPartResultPtr& part : parts) DrawPart(canvas, *part, true);
}

void TPreviewNestResult::DrawPart(TCADPreviewCanvas& canvas, const TNestedPartResult& part, bool fill) {
  SetLinePen(canvas, kPartPenWidth);
  const auto draw = [&](TWyxBlock& block) {
    const auto insert = PlacedInsert(block, part);
    // Filled first, so that the outline stays visible on the green.
    if (fill) canvas.DrawFillNew(*insert, clGreen);
    canvas.DrawShape(*insert, false);
  };
  // The definition is preferred because it holds the document's own shapes; the engine's polygons
  // serve only when there is none. Both go through `PlacedInsert`, so they land in the same place.
  if (TWyxNestPart* definition = PartObjOf(*part.GetPart())) return draw(*definition);
  for (const TLABHPolygon& polygon : part.GetPart()->GetOriShape()) draw(*BlockOf(polygon));
}

void TPreviewNestResult::DrawPart(TCADPreviewCanvas& canvas, const TWyxShape& shape, TColor color, bool highlight) {
  SetLinePen(canvas, kPartPenWidth);
  canvas.DrawShape(shape, false);
  if (highlight) canvas.DrawFill(shape, color);
}

std::optional<TBitmap> TPreviewNestResult::GetThumbailWithOnePart(const TWyxNestResult* sheet,
                                                                  const TWyxNestedPart* part, int width, int height,
                                                                  bool fit, TColor color) const {
  const TWyxNestPlate* plate = sheet ? sheet->GetPlate() : nullptr;
  if (!plate) return std::nullopt;

  TCADPreviewCanvas canvas(width, height);
  FitToPlate(canvas, *plate, fit);
  DrawPlate(canvas, *plate);
  // The part is recognised by its address. A null `part`, or one from another sheet, matches
  // nothing, and the sheet is drawn without a highlight.
  for (const TWyxShape* shape : sheet->GetShapes().Live()) DrawPart(canvas, *shape, color, shape == part);
  return canvas.GetBitmap();
}

std::optional<TBitmap> TPreviewNestResult::GetNestResultThumbnail(const TNestedPlateResult& sheet, int width,
                                                                  int height, bool fit, TColor part_color,
                                                                  TColor plate_color, bool reserved) const {
  return GetThumbnail(sheet, width, height, fit, part_color, plate_color, reserved);
}

TBitmap TCADPartGroupPreviewCanvas::GetPartsGroupThumbnail(const TWyxNestPartsGroup& group, int width, int height,
                                                           bool fill) {
  TCADPartGroupPreviewCanvas canvas(width, height);
  canvas.CalcViewport(group.GetExtMin(), group.GetExtMax());
  if (fill) {
    // All fills are done before any line is drawn, so the fill of a later part cannot cover the
    // outline of an earlier one.
    for (const auto& part : group.GetPartsList()) canvas.DrawFillPart(*part);
  }
  canvas.PaintThumbnail(group);
  return canvas.GetBitmap();
}

}  // namespace sheetnest
