/*
 * Turns shapes, lines, texts and recorded pictures into drawing steps in pixels and passes them to
 * the surface that `CreateHandle` supplies. Shapes are broken down into leaves, each with the
 * placement gathered from the inserts around it, and go through the viewport's matrix, curves
 * becoming chords on the way. Lines, texts and pictures skip the viewport. Pen, brush and font are
 * public state read during each call, so callers set them first.
 */
#include "platform/drawing/canvas.h"

#include <cmath>

#include "platform/base/scope_guard.h"
#include "platform/base/text.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/metafile.h"
#include "platform/kernel/block.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

/// How far a chord may stray from its curve, in pixels.
constexpr double kPixelSagitta = 0.05;
constexpr double kPixelsPerPoint = 96.0 / 72;
/// The cross that stands for a single pierce reaches this many pixels each way.
constexpr double kPierceMarkArm = 2;

TVPolyline2DList ToPixels(const TGeoGeometry& geometry, const TMatrix2D& to_screen) {
  const double scale = std::max(to_screen.GetScale(), to_screen.ApplyToVector({0, 1}).Length());
  TVPolyline2DList lines;
  if (!(scale > 0)) return lines;
  for (const TLABPolyline& path : geometry.Paths) {
    // However far the view is enlarged, a curve gets a bounded number of chords.
    constexpr double kFinestShare = 1e-7;
    // Sampling happens in drawing units, hence the division. A path 1000 wide at 20 pixels per
    // unit gets 0.05 / 20 = 0.0025; above a scale of 500 the floor of 0.0001 takes over.
    const double tolerance = std::max(kPixelSagitta / scale, path.GetBound().Width() * kFinestShare);
    lines.emplace_back(path.Sample(tolerance)).Transform(to_screen);
  }
  return lines;
}

TVPolyline2DList PierceMark(TPoint2D at) {
  constexpr TPoint2D kDown{kPierceMarkArm, kPierceMarkArm};
  return {{at - kDown, at + kDown}, {at - kDown.TurnedLeft(), at + kDown.TurnedLeft()}};
}

/// `to_screen` maps a line of font size 1 that begins at the origin.
TDrawingStep TextLineStep(std::string line, const TMatrix2D& to_screen, TColor color) {
  // The screen's y runs downward, so letters read the right way under a matrix that mirrors.
  if (to_screen.IsMirroring()) {
    return TTextRun{std::move(line), to_screen.Offset, to_screen.GetScale(), -to_screen.GetRotation(), color};
  }
  // Text that is itself mirrored can end up here, as a `TTextRun` has no field for mirroring; its
  // letters go out as plain loops.
  TFill letters{TextOutlines(line), color};
  for (TVPolyline2D& loop : letters.Loops) loop.Transform(to_screen);
  return letters;
}

void DrawTextShape(TSurface& surface, const TWyxText& text, const TMatrix2D& to_screen, TColor color) {
  const double height = text.GetTextHeight();
  double base_line = 0;
  for (std::string& line : SplitLines(text.GetText())) {
    // The line offset comes before the scaling, so it counts in text heights, and mirroring flips
    // the order of the lines along with the letters.
    TMatrix2D placement = TMatrix2D().Translate({0, base_line}).Scale(height, text.IsMirrored() ? -height : height);
    placement.Rotate(DegToRad(text.GetTextRotation())).Translate(text.GetStartPoint()).Multiply(to_screen);
    surface.Draw(TextLineStep(std::move(line), placement, color));
    base_line -= TWyxText::kLinePitch;
  }
}

TCanvasStyle StyleOf(const TWyxShape& shape) {
  if (shape.GetPosInvalid()) return TCanvasStyle::PosInvalid;
  return shape.GetSelected() ? TCanvasStyle::Selected : TCanvasStyle::Normal;
}

void MapStep(TStroke& stroke, const TMatrix2D& matrix) {
  for (TVPolyline2D& line : stroke.Lines) line.Transform(matrix);
}

void MapStep(TFill& fill, const TMatrix2D& matrix) {
  for (TVPolyline2D& loop : fill.Loops) loop.Transform(matrix);
}

void MapStep(TTextRun& run, const TMatrix2D& matrix) {
  // Follows a unit step along the base line, with angles negated because y runs downward.
  // Stretching by 2 across and 1 down doubles the size of level text but leaves text turned by 90
  // degrees at its size, as letters keep their proportions.
  const TPoint2D advance = matrix.ApplyToVector(TPoint2D::FromPolar(1, -run.Angle));
  run.Origin = matrix.Apply(run.Origin);
  run.Size *= advance.Length();
  run.Angle = -advance.Angle();
}

}  // namespace

void RotateFont(TFont& font, int degrees, bool counter_clockwise) {
  font.Orientation += counter_clockwise ? degrees : -degrees;
}

TCADCanvas::TCADCanvas(int width, int height) : FWidth(width), FHeight(height) { CheckPictureSize(width, height); }

void TCADCanvas::SetCanvasStyle(TCanvasStyle style) {
  if (style == TCanvasStyle::Selected) Pen.Style = TPenStyle::Dot;
  if (style == TCanvasStyle::PosInvalid) Pen.Width = 2 * Pen.DrawnWidth();
}

void TCADCanvas::VisitLeaves(const TWyxShape& shape, const TMatrix2D& placement, const TLeafVisitor& visit) {
  const auto* insert = As<TWyxInsert>(shape);
  if (!insert) return visit(shape, placement);

  // An insert with its own technology, or without a block, supplies its own shapes, which take
  // only the outer placement. Otherwise the block's shapes go through the block transform first
  // and the outer placement after it.
  const TWyxBlock* block = insert->HasOwnTechnology() ? nullptr : insert->GetRefBlock();
  const TMatrix2D inner = block ? insert->GetBlockTransform().Multiply(placement) : placement;
  for (const TWyxShape* member : (block ? block->GetShapes() : insert->GetShapes()).Live()) {
    VisitLeaves(*member, inner, visit);
  }
}

void TCADCanvas::DrawLeaf(const TWyxShape& leaf, const TMatrix2D& placement, const TPen& pen) {
  const TMatrix2D to_screen = TMatrix2D(placement).Multiply(GetViewport().GetMatrix());
  if (const auto* text = As<TWyxText>(leaf)) return DrawTextShape(CreateHandle(), *text, to_screen, pen.Color);

  TGeoGeometry geometry;
  leaf.Draw(geometry, false);
  // A single path of no length counts as a pierce and gets a cross whose size in pixels is the
  // same at any zoom.
  const bool is_pierce = geometry.Paths.size() == 1 && geometry.Paths.front().CurveLength() == 0;
  CreateHandle().Draw(
      TStroke{is_pierce ? PierceMark(to_screen.Apply(leaf.GetStartPoint())) : ToPixels(geometry, to_screen), pen});
}

void TCADCanvas::DrawShape(const TWyxShape& shape, bool styled) {
  // Puts the pen back on leaving. Otherwise the doubled width of one misplaced shape would carry
  // over to the next: 1, 2, 4.
  const TScopedValue keep_pen(Pen, Pen);
  if (styled) {
    SetCanvasStyle(StyleOf(shape));
    Pen.Color = Color;
  }
  VisitLeaves(shape, {}, [this](const TWyxShape& leaf, const TMatrix2D& placement) { DrawLeaf(leaf, placement, Pen); });
}

void TCADCanvas::DrawFill(const TWyxShape& shape, TColor color) {
  TGeoGeometry geometry;
  shape.DrawFillPath(geometry);
  CreateHandle().Draw(TFill{ToPixels(geometry, GetViewport().GetMatrix()), color});
}

void TCADCanvas::DrawLine(TPoint2D from, TPoint2D to) { CreateHandle().Draw(TStroke{{{from, to}}, Pen}); }

TTextExtent TCADCanvas::TextExtent(const std::string& text) const {
  const auto pixels = [this](double length) {
    // Size 9 is 12 pixels, so a length of 1.2 is 14.4 and rounds up to 15.
    return static_cast<int>(std::ceil(WithinReach({length * Font.Size * kPixelsPerPoint, 0}).X));
  };
  return {pixels(TextWidth(text)), pixels(kFontAscent + kFontDescent)};
}

void TCADCanvas::TextOut(TPoint2D top_left, const std::string& text) {
  const double size = Font.Size * kPixelsPerPoint;
  const double angle = DegToRad(Font.Orientation);
  const TMatrix2D placement = TMatrix2D().Rotate(-angle).Translate(top_left);
  if (Brush.Style == TBrushStyle::Solid) {
    const TTextExtent extent = TextExtent(text);
    TVPolyline2D ground = TVPolyline2D::FromRect({0, 0, 1.0 * extent.Width, 1.0 * extent.Height});
    ground.Transform(placement);
    CreateHandle().Draw(TFill{{std::move(ground)}, Brush.Color});
  }
  // The run starts on the base line, which lies the ascent below the top, measured in the turned
  // direction.
  CreateHandle().Draw(TTextRun{text, placement.Apply(TPoint2D{0, size * kFontAscent}), size, angle, Font.Color});
}

void TCADCanvas::StretchDraw(const TRect2D& target, const TMetafile& picture) {
  if (picture.IsEmpty() || target.AreaAbs() == 0) return;
  TMatrix2D stretch = TMatrix2D().Scale(target.Width() / picture.GetWidth(), target.Height() / picture.GetHeight());
  stretch.Translate(target.MinPoint());
  // Taken by value, because mapping changes the step and the picture must stay as it was.
  for (TDrawingStep step : picture.Steps()) {
    std::visit([&stretch](auto& kind) { MapStep(kind, stretch); }, step);
    CreateHandle().Draw(std::move(step));
  }
}

void TCADCanvas::Draw(TPoint2D top_left, const TMetafile& picture) {
  StretchDraw(TRect2D{0, 0, 1.0 * picture.GetWidth(), 1.0 * picture.GetHeight()}.Translated(top_left), picture);
}

}  // namespace sheetnest
