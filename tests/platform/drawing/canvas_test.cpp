/*
 * Checks the preview from the mapping of coordinates up to the finished pixels. The viewport test
 * compares corner points with positions worked out by hand. The canvas tests share a fixture that
 * maps a sheet of 400 by 200 onto twice as many pixels, draw onto it and then probe colours at
 * world positions through the same viewport. The last test covers the character outlines from
 * which texts can be drawn.
 */
#include <set>
#include <thread>

#include <gmock/gmock.h>

#include "platform/base/scope_guard.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/preview_canvas.h"
#include "platform/kernel/config.h"
#include "platform/kernel/point_shape.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/picture_probes.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

TEST(Viewport, FitsTheWorldUndistortedAndTurnsItClockwiseOnlyWhenAsked) {
  struct TCase {
    TPoint2D World;
    bool AutoFit;
    int Mode;
    TPoint2D LowerLeft;
    TPoint2D UpperRight;
  };
  // The screen is 200 by 100 with y pointing down. A world of 10 by 20 fits upright at a scale of
  // 5, which makes it 50 wide and centres it between 75 and 125; turned clockwise, it fills the
  // screen. Worlds without height or without any size must still land in the middle.
  for (const TCase& c : {TCase{{20, 10}, true, kPreviewAlong, {0, 100}, {200, 0}},
                         {{10, 20}, true, kPreviewAlong, {0, 0}, {200, 100}},
                         {{10, 20}, false, kPreviewAlong, {75, 100}, {125, 0}},
                         {{10, 20}, true, 0, {75, 100}, {125, 0}},
                         {{10, 20}, true, kPreviewAcross, {75, 100}, {125, 0}},
                         {{20, 10}, true, kPreviewAcross, {75, 0}, {125, 100}},
                         {{20, 0}, false, 0, {0, 50}, {200, 50}},
                         {{0, 0}, true, kPreviewAlong, {100, 50}, {100, 50}}}) {
    const TScopedValue mode(CADConfig().PreviewMode, c.Mode);
    // Away from the origin, so that a mapping that forgets the offset fails.
    const TPoint2D corner{-3, 7};
    TWyxViewport viewport;
    viewport.AutoFit = c.AutoFit;
    viewport.CalcViewport(corner, corner + c.World, {0, 0}, {200, 100});
    EXPECT_TRUE(viewport.WcsToScreen(corner).Equals(c.LowerLeft)) << c.World.X << " " << c.Mode;
    EXPECT_TRUE(viewport.WcsToScreen(corner + c.World).Equals(c.UpperRight)) << c.World.X << " " << c.Mode;
  }
}

class PreviewCanvas : public testing::Test {
 protected:
  PreviewCanvas() { canvas.CalcViewport({0, 0}, {400, 200}); }

  TColor ColorAt(TPoint2D world) { return PixelAt(canvas.GetBitmap(), canvas.GetViewport().WcsToScreen(world)); }

  TCADPreviewCanvas canvas{800, 400};
  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  // Refers into the document and is set up from it, so it has to be declared after it.
  TWyxNestResult& sheet = AddSheet(*document, 400, 200);
};

TEST_F(PreviewCanvas, FillsKeepHolesOpenForPiecedAndMirroredPartsAndForPartsInHoles) {
  const TVPolyline2D corners = TVPolyline2D::FromRect({0, 0, 180, 100});
  TWyxShapeList sides;
  // Every other side is reversed, so the pieces do not run head to tail and the fill cannot rely
  // on their directions.
  for (int i = 0; i < 4; ++i) sides.push_back(New<TWyxLine>(i % 2 ? corners.Line(i) : corners.Line(i).Reversed()));
  TWyxNestPart& pieced = AddPart(*document, sides, 2);
  pieced.SetOutLineB(MakeLoop(corners), pieced.GetShapes().Live<TWyxCurve>());
  const auto marking = MakeCircle({120, 25}, 10);
  // A circle on the marking port is only drawn on the surface, so its inside counts as material
  // below, unlike that of the next circle.
  marking->SetChannelPort(kMarkingPort);
  pieced.GetShapes().Add(marking);
  pieced.GetShapes().Add(MakeCircle({50, 50}, 40));
  pieced.GetShapes().Add(New<TWyxCountersink>(TPoint2D{120, 70}, 20, 8));

  // The part in the hole comes first, so that a hole that is painted over would hide it.
  sheet.PlacePart(AddHoledPart(*document, 40, 40, {{{20, 20}, 10}}), 0, {30, 30});
  sheet.PlacePart(pieced, 0, {0, 0});
  // The mirrored part spans x = 200 to 380: its hole moves from 50 to 200 + 180 - 50 = 330, and
  // the marking and the countersink from 120 to 260.
  sheet.PlacePart(*pieced.DoMirror(), 0, {200, 0});
  for (const TWyxNestedPart* part : sheet.GetNestedParts()) canvas.DrawFillPart(*part);
  canvas.PaintThumbnail(sheet);

  const TColor material = ColorAt({170, 50});
  EXPECT_EQ(std::set({material, ColorAt({35, 35}), clWhite}).size(), 3U);
  for (const TPoint2D inside : {TPoint2D{120, 25}, {134, 70}, {210, 50}, {260, 25}}) {
    EXPECT_EQ(ColorAt(inside), material) << inside.X;
  }
  for (const TPoint2D open : {TPoint2D{50, 50}, {50, 80}, {120, 70}, {330, 50}, {260, 70}, {100, 150}}) {
    EXPECT_EQ(ColorAt(open), clWhite) << open.X;
  }
}

TEST_F(PreviewCanvas, AShapeTakesTheDrawingColourOnlyWhenAskedAndLevelLinesAreCrisp) {
  canvas.Pen.Color = clRed;
  canvas.Color = clBlue;
  canvas.DrawShape(*New<TWyxLine>(TPoint2D{10, 150.2}, TPoint2D{390, 150.2}), true);
  canvas.DrawShape(*New<TWyxLine>(TPoint2D{10, 50.3}, TPoint2D{390, 50.3}), false);
  canvas.DrawShape(*New<TWyxPoint>(TPoint2D{200, 100}), false);
  EXPECT_EQ(ColorAt({200, 150.2}), clBlue);
  EXPECT_EQ(ColorAt({200, 50.3}), clRed);
  EXPECT_NE(ColorAt({200, 100}), clWhite);
  // At two pixels per unit the line falls between whole rows. A height of 0 means that it was
  // drawn in a single row and not blurred over two.
  EXPECT_EQ(BoxOfPixels(canvas.GetBitmap(), clRed).Height(), 0);
}

TEST_F(PreviewCanvas, ATextFillsItsBoxHoweverItIsTurnedOrMirrored) {
  for (const TMatrix2D& placement : {TMatrix2D(), TMatrix2D().Rotate(kPi / 2), TMatrix2D().Scale(-1, 1)}) {
    TCADPreviewCanvas page(400, 400);
    // One unit equals one pixel here, so the tolerance of 10 below is a quarter of the text
    // height.
    page.CalcViewport({-200, -200}, {200, 200});
    const auto text = New<TWyxText>("法兰H8\n垫片H8", TPoint2D{20, 90}, 40);
    text->Transform(placement);
    page.DrawShape(*text, false);
    EXPECT_TRUE(BoxOfPixels(page.GetBitmap()).Equals(page.GetViewport().GetMatrix().Apply(text->GetBoundBox()), 10));
  }
}

TEST(Fonts, ChineseCharactersHaveShapesOfTheirOwnOnEveryThreadAndAfterARelease) {
  const TVPolyline2DList flange = TextOutlines("法");
  EXPECT_NE(flange, TextOutlines("兰"));
  EXPECT_NEAR(TextWidth("法兰"), 2, 0.01);
  // The thread is joined only when the test ends, so it may still be asking for outlines while the
  // fonts are released. The expected outlines are declared before it and outlive it.
  const std::jthread other([&] { EXPECT_EQ(TextOutlines("法"), flange); });
  ReleaseFonts();
  EXPECT_EQ(TextOutlines("法"), flange);
}

}  // namespace
}  // namespace sheetnest
