/*
 * Draws the shapes of a portion into a metafile, going down through inserts to their members, and
 * centres texts and labels on them. World coordinates pass through one viewport; the painting
 * methods do not fit it, so `CalcViewport` comes before them. The options in `FEmfConfig` decide
 * on fills, hidden texts and the text in the middle of a part, and they keep their defaults until
 * `CustomPaintThumbnail` or a caller changes them.
 */
#include "pictures/emf_canvas.h"

#include <cmath>

#include "model/sheets/nest_result.h"
#include "platform/kernel/config.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

// In radians, just short of a quarter turn.
constexpr double kPartTextTurn = 1.57;
constexpr int kLabelFontSize = 9;
/// What a shape must have to spare around its label, in pixels.
constexpr TTextExtent kLabelRoom{16, 8};

/// A host knows only the parts of the table, so a mirrored twin has the text of the part that it mirrors.
std::string TextOfPart(const TEmfFileConfig& config, const TWyxNestPart& part) {
  const std::string text = config.GetStr(part.GetUUID());
  return text.empty() && part.GetOrigin() ? config.GetStr(part.GetOrigin()->GetUUID()) : text;
}

/// The largest whole height up to `most` at which the text is narrower and lower than the box; 1 when there is none.
int FittingHeight(TWyxText& text, const TRect2D& box, int most) {
  // A binary search that keeps every height above `most` ruled out. The middle is rounded up: from
  // 1 and 12 it tries 7, and from 8 and 9 it tries 9. Rounded down, the last pair would try 8
  // again for ever. Height 1 is returned untested, and the text is left at the last height tried,
  // so the caller must set the result.
  int least = 1;
  while (least < most) {
    const int height = most - (most - least) / 2;
    text.SetTextHeight(height);
    const TRect2D needed = text.GetBoundBox();
    if (needed.Width() < box.Width() && needed.Height() < box.Height()) {
      least = height;
    } else {
      most = height - 1;
    }
  }
  return least;
}

}  // namespace

TEmfCADCanvas::TEmfCADCanvas(TMetafile& metafile, int width, int height)
    : TCADCanvas(width, height), FMetaFileCanvas(metafile, width, height) {}

void TEmfCADCanvas::SetCanvasStyle(TCanvasStyle /*style*/) { Pen.Color = clBlack; }

// A picture of 200 by 100 is filled from (1, 1) to (199, 99).
void TEmfCADCanvas::CalcViewport(TPoint2D min, TPoint2D max) {
  FViewport.CalcViewport(min, max, {1, 1}, {GetWidth() - 1.0, GetHeight() - 1.0});
}

void TEmfCADCanvas::PaintThumbnail(TWyxDocPortion& portion, bool draw_plate) {
  Pen = {clBlack, TPenStyle::Solid, FPenWidth};
  Color = FPenColor;
  Brush.Style = TBrushStyle::Clear;
  const bool hide_texts = HidesTexts();
  for (TWyxShape* shape : portion.GetShapes().Live()) {
    // The fill goes first, so that the shape's lines and its centred text lie on top of it.
    DrawFillPart(*shape);
    PaintShape(*shape, hide_texts);
  }

  const auto* sheet = As<TWyxNestResult>(portion);
  if (draw_plate && sheet) {
    Pen.Style = TPenStyle::DashDotDot;
    for (const auto& shape : sheet->GetPlateShapeList()) DrawShape(*shape, false);
  }
  // The pen outlives this call, so the plate's dashes must not stay in it.
  Pen.Style = TPenStyle::Solid;
}

// Width and colour are copied because `PaintThumbnail` reads the canvas's own fields, not the
// options. Null options leave the earlier ones in force.
void TEmfCADCanvas::CustomPaintThumbnail(TWyxDocPortion& portion, bool draw_plate, const TJson& options) {
  FEmfConfig.LoadFromJson(options);
  FPenWidth = FEmfConfig.LineWidth;
  FPenColor = FEmfConfig.LineColor;
  PaintThumbnail(portion, draw_plate);
}

// Concerns text shapes only. `DrawPartTextCenter` draws its text directly, so that one appears
// even when this is true.
bool TEmfCADCanvas::HidesTexts() const {
  return FEmfConfig.DrawPartHandle > 0 || (CADConfig().GetBool("PDFWithoutPartText") && !FEmfConfig.InnerText);
}

void TEmfCADCanvas::PaintShape(TWyxShape& shape, bool hide_texts) {
  const bool is_dashed = shape.GetChannelPort() >= kMarkingPort;
  // Dashed shapes skip the export test. An insert that is turned away here takes its members with
  // it.
  if (shape.IsErased() || (!is_dashed && !shape.CanExport(0)) || (hide_texts && As<TWyxText>(shape))) return;
  Pen.Style = is_dashed ? TPenStyle::Dash : TPenStyle::Solid;

  const auto* insert = As<TWyxInsert>(shape);
  if (!insert) return DrawShape(shape, true);
  // An insert is not drawn as a whole: each member comes back through this method, to get its own
  // pen style and the test for hidden texts.
  for (const auto& member : insert->GetShapes()) PaintShape(*member, hide_texts);
  if (auto* part = As<TWyxNestedPart>(shape)) {
    for (const auto& text : part->GetTextShapes()) PaintShape(*text, hide_texts);
    DrawPartTextCenter(shape);
  }
}

void TEmfCADCanvas::DrawFillPart(const TWyxShape& shape) {
  // A chosen handle takes precedence over `Fill`: that shape is filled in black, and the others
  // stay empty.
  if (FEmfConfig.DrawPartHandle > 0) {
    if (shape.GetHandle() == FEmfConfig.DrawPartHandle) DrawFill(shape, clBlack);
  } else if (FEmfConfig.Fill) {
    DrawFill(shape, FEmfConfig.LineColor);
  }
}

void TEmfCADCanvas::DrawPartTextCenter(const TWyxShape& shape) {
  const auto* placement = As<TWyxNestedPart>(shape);
  if (FEmfConfig.AutoText || !placement || !placement->RefPart()) return;

  const auto text = New<TWyxText>(TextOfPart(FEmfConfig, *placement->RefPart()));
  const TRect2D box = shape.GetBoundBox();
  // Turned before it is measured, because `FittingHeight` compares the bounding box of the text as
  // it will stand.
  if (FEmfConfig.Rotated) text->RotateBy(kPartTextTurn);
  // A size below 1 keeps the height that the text was created with.
  if (FEmfConfig.TextSize >= 1) text->SetTextHeight(FittingHeight(*text, box, FEmfConfig.TextSize));
  // Centred last, since turning and resizing both change the text's box.
  text->TranslateBy(box.Center() - text->GetBoundBox().Center());
  Color = FEmfConfig.TextColor;
  DrawShape(*text, true);
  // Shapes that follow the part are drawn in the line colour again.
  Color = FEmfConfig.LineColor;
}

// An insert is labelled through the bound of its block, with the insert's transform combined into
// the matrix. Fly-scan inserts, and those without a block or bound, get no label.
void TEmfCADCanvas::TryDrawShapeLabel(const TWyxShape& shape, const std::string& text, const TMatrix2D& matrix) {
  if (const auto* insert = As<TWyxInsert>(shape)) {
    const TWyxBlock* block = insert->IsFlyScan() ? nullptr : insert->GetRefBlock();
    const TWyxCurve* bound = block ? block->GetBound() : nullptr;
    if (bound) TryDrawShapeLabel(*bound, text, insert->GetBlockTransform().Multiply(matrix));
    return;
  }
  if (!As<TWyxCurve>(shape) || !shape.GetIsClosed()) return;

  // The font must be set before the text is measured.
  Font.Size = kLabelFontSize;
  Font.Color = clBlue;
  const TTextExtent extent = TextExtent(text);
  const auto to_screen = [&](TPoint2D corner) { return FViewport.WcsToScreen(matrix.Apply(corner)); };
  const TRect2D bounds = shape.GetBoundBox();
  // The corners are put in order again, because the mapping to the screen may swap them.
  const TRect2D box = TRect2D::CreateNormalize(to_screen(bounds.MinPoint()), to_screen(bounds.MaxPoint()));
  // A text of 30 by 12 pixels needs a box of at least 46 by 20; exactly that size is enough.
  if (box.Width() < extent.Width + kLabelRoom.Width || box.Height() < extent.Height + kLabelRoom.Height) return;

  Brush = {clWhite, TBrushStyle::Solid};
  const int half_width = extent.Width / 2;
  TextOut({std::nearbyint(box.Center().X) - half_width, std::nearbyint(box.Center().Y)}, text);
}

// One table serves all canvases. Its weak keys do not keep a part alive, and they are compared by
// owner, so the order holds after a part has gone.
TEmfCADCanvas::TPartIDDic& TEmfCADCanvas::PartIDDic() {
  static TPartIDDic numbers;
  return numbers;
}

std::string TEmfCADCanvas::GetPartID(const TWyxObject* object) {
  const auto* part = As<TWyxNestPart>(object);
  if (!part) return {};
  // The part's own number wins; the part that it mirrors is asked only when there is none.
  auto number = PartIDDic().find(Share(part));
  if (number == PartIDDic().end() && part->GetOrigin()) number = PartIDDic().find(Share(part->GetOrigin()));
  return number == PartIDDic().end() ? "~" : std::to_string(number->second);
}

}  // namespace sheetnest
