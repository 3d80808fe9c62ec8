/*
 * Draws sheets and parts into metafiles and checks the recorded strokes, fills and texts as well
 * as rendered pixels. Pictures come through a stream, which Report reads back, or straight from a
 * canvas. The sheet of 1000 x 500 is often drawn at 1002 x 502, one pixel to the millimetre with a
 * border of 1, so a sheet point x, y lies at pixel x + 1, 501 - y. Services, parameters and
 * settings are global, and the fixture resets them after a test.
 */
#include <sstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "pictures/picture_services.h"
#include "platform/base/scope_guard.h"
#include "platform/host/unit_config.h"
#include "platform/kernel/config.h"
#include "platform/kernel/simple_curves.h"
#include "platform/kernel/text_shape.h"
#include "support/picture_probes.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Labels each part as a host would, and notes what it was told.
class TLabeller : public IPartLabelService {
 public:
  // The parameter is read before the throw, so a test sees the value in force even when the
  // drawing fails. The fixed word is used only while no getter is set, which shows whether the
  // drawing code has set one.
  void DrawLabels(TEmfCADCanvas& canvas, TWyxDocPortion& portion) override {
    HighRes = AppSys().GetParam(kHighResThumbnailParam);
    if (Fails) throw Exception("no labels");
    for (const TWyxNestedPart* part : portion.GetShapes().Live<TWyxNestedPart>()) {
      canvas.TryDrawShapeLabel(*part, FGetter ? FGetter(part->RefPart()) : "零件", {});
    }
  }
  void SetLabelTextGetter(TLabelTextGetter getter) override { FGetter = std::move(getter); }
  void SetUseResultRect(bool use) override { UseResultRect = use; }

  std::optional<bool> UseResultRect;
  TVariant HighRes;
  bool Fails = false;

 private:
  TLabelTextGetter FGetter;
};

std::vector<TRect2D> BoxesOfStrokes(const TMetafile& picture, TPenStyle style) {
  std::vector<TRect2D> boxes;
  for (const TStroke& stroke : StepsOf<TStroke>(picture)) {
    if (stroke.Pen.Style == style) boxes.push_back(GetBound(stroke.Lines));
  }
  return boxes;
}

MATCHER_P2(IsBox, box, tolerance, "") {
  *result_listener << arg.XMin << " " << arg.YMin << " " << arg.XMax << " " << arg.YMax;
  return arg.Equals(box, tolerance);
}

class EmfPictures : public testing::Test {
 protected:
  EmfPictures() { part.SetUUID("flange"); }
  ~EmfPictures() override {
    AppSys().RegisterService<IPartLabelService>(nullptr);
    AppSys().SetParam(kHighResThumbnailParam, {});
    TEmfCADCanvas::PartIDDic().clear();
    CADConfig().SetBool("PDFWithoutPartText", false);
    // This runs before the member mode restores the setting, so it shows that the test's drawings
    // left the preview mode as they found it.
    EXPECT_EQ(CADConfig().PreviewMode, 1);
  }

  static TMetafile Report(TWyxDocPortion& portion, int width, int height, const TReportPictureOptions& options) {
    std::ostringstream file;
    TDrawResultEmf::GetReportThumbnail(portion, file, width, height, options);
    return TMetafile::FromEmf(file.str());
  }

  /// At one pixel to the millimetre.
  TMetafile Custom(const TJson& options) {
    TMetafile picture;
    {
      TEmfCADCanvas canvas(picture, 1002, 502);
      canvas.CalcViewport({0, 0}, {1000, 500});
      canvas.CustomPaintThumbnail(sheet, true, options);
    }
    return picture;
  }

  TLabeller& OfferLabels() {
    const auto labeller = std::make_shared<TLabeller>();
    AppSys().RegisterService<IPartLabelService>(labeller);
    // The local pointer ends here. The registration keeps the labeller alive, so the reference is
    // valid until the fixture removes the service.
    return *labeller;
  }

  TScopedValue<int> mode{CADConfig().PreviewMode, 1};
  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*document, 1000, 500);
  TWyxNestPart& part = AddPart(
      *document, {MakeCircle({50, 50}, 30), New<TWyxText>("法兰 A", TPoint2D{110, 70}, 20), MakeRect({0, 0, 200, 100})},
      9);
  std::shared_ptr<TWyxNestedPart> first = sheet.PlacePart(part, 0, {100, 100});
};

TEST_F(EmfPictures, ThePlainPictureIsWideAndTellsCutsMarkingAndPlateApart) {
  AddLooseLine(sheet, {500, 0}, {500, 500})->SetChannelPort(kMarkingPort);
  sheet.PlacePart(part, 0, {600, 100})->Erase();
  std::ostringstream file;
  // Asked for as 502 wide and 1002 high, but drawn wide because the sheet is.
  AppSys().Supports<IDrawResultEmf>()->GetThumbnail(sheet, file, 502, 1002, 3, clRed, false);
  const TMetafile picture = TMetafile::FromEmf(file.str());

  // The circle round 150, 150 with radius 30 spans 120 to 180 on the sheet, so x runs from 121 to
  // 181 and y from 501 - 180 = 321 to 381. The erased placement leaves no stroke.
  EXPECT_THAT(BoxesOfStrokes(picture, TPenStyle::Solid),
              ElementsAre(IsBox(TRect2D{121, 321, 181, 381}, 0.2), IsBox(TRect2D{101, 301, 301, 401}, 0.1)));
  EXPECT_THAT(BoxesOfStrokes(picture, TPenStyle::Dash), ElementsAre(IsBox(TRect2D{501, 1, 501, 501}, 0.1)));
  EXPECT_THAT(BoxesOfStrokes(picture, TPenStyle::DashDotDot), ElementsAre(IsBox(TRect2D{1, 1, 1001, 501}, 0.1)));
  EXPECT_EQ(StepsOf<TStroke>(picture).front().Pen, (TPen{clRed, TPenStyle::Solid, 3}));
  // The plate is drawn last and stays black although red was asked for.
  EXPECT_EQ(StepsOf<TStroke>(picture).back().Pen, (TPen{clBlack, TPenStyle::DashDotDot, 3}));
  EXPECT_THAT(StepsOf<TFill>(picture), IsEmpty());
}

TEST_F(EmfPictures, SizeMarksStandAtTheHomeCornerAsThePlateIsShown) {
  struct TCase {
    int Home;
    TRect2D Lines;
    TRect2D Picture;
    TPoint2D HorizontalText;
    TPoint2D TurnedText;
  };
  // This sheet has no parts, so the solid strokes in its picture are size marks alone. It is shown
  // lying, hence its Y size of 3000 is the horizontal one.
  TWyxNestResult& upright = AddSheet(*document, 1500, 3000);
  // The marks take a band of 60 pixels on the two sides that meet at the home corner. This leaves
  // 1000 - 60 = 940 by 470 for a plate of 2 : 1, and 530 in height altogether. Home 5 has the
  // bands and texts of home 3, but its lines reach as far as 800, 330.
  for (const TCase& c : {TCase{3, {10, 10, 200, 200}, {60, 60, 1000, 530}, {60, 15}, {15, 210}},
                         {9, {10, 330, 200, 520}, {60, 0, 1000, 470}, {60, 475}, {15, 470}},
                         {1 | kHomeFromConfig, {800, 10, 990, 200}, {0, 60, 940, 530}, {790, 15}, {945, 210}},
                         {7, {800, 330, 990, 520}, {0, 0, 940, 470}, {790, 475}, {945, 470}},
                         {5, {10, 10, 800, 330}, {60, 60, 1000, 530}, {60, 15}, {15, 210}}}) {
    SCOPED_TRACE(c.Home);
    upright.SetHomeRefType(c.Home);
    const TMetafile picture = Report(upright, 1000, 500, {.SizeMarks = true});
    TRect2D lines;
    for (const TRect2D& line : BoxesOfStrokes(picture, TPenStyle::Solid)) lines.Extend(line);
    EXPECT_THAT(lines, IsBox(c.Lines, 0));
    EXPECT_THAT(BoxesOfStrokes(picture, TPenStyle::DashDotDot), ElementsAre(IsBox(c.Picture, 2.1)));
    ASSERT_THAT(TextsOf(picture), ElementsAre("Y = 3000.00", "X = 1500.00"));
    const std::vector<TTextRun> texts = StepsOf<TTextRun>(picture);
    EXPECT_TRUE(texts[0].Origin.Equals(c.HorizontalText + TPoint2D{0, 22}, 1));
    EXPECT_TRUE(texts[1].Origin.Equals(c.TurnedText + TPoint2D{22, 0}, 1));
  }
}

TEST_F(EmfPictures, SizeMarksSuitThePicturesSizeAndTheUsersUnit) {
  // The font changes between widths of 627 and 628, yet the tiny picture has the large font again.
  // The two lowest pictures both come out 210 high.
  for (const auto& [width, height, marked_height, font_pixels] : {std::array{1000, 500, 530, 24},
                                                                  {1000, 100, 210, 24},
                                                                  {627, 300, 316, 12},
                                                                  {628, 300, 331, 24},
                                                                  {40, 20, 210, 24}}) {
    const TMetafile picture = Report(sheet, width, height, {.SizeMarks = true});
    EXPECT_EQ(picture.GetHeight(), marked_height) << width;
    EXPECT_EQ(StepsOf<TTextRun>(picture).back().Size, font_pixels) << width;
  }
  const TScopedValue inches(AppSys().GetUnitConfig().IsInch, true);
  // 1000 / 25.4 = 39.3701 and 500 / 25.4 = 19.6850, with four decimals where millimetres have two.
  // The part drawn alone below has no plate size, so its marks read 0.
  EXPECT_THAT(TextsOf(Report(sheet, 800, 400, {.SizeMarks = true})),
              ElementsAre("法兰 A", "X = 39.3701", "Y = 19.6850"));
  EXPECT_THAT(TextsOf(Report(part, 800, 400, {.SizeMarks = true})), ElementsAre("法兰 A", "X = 0.0000", "Y = 0.0000"));
}

TEST_F(EmfPictures, TheResultRectangleIsTurnedAsItsPlateWouldBeAndShowsNoPlate) {
  TWyxNestResult& upright = AddSheet(*document, 500, 1000);
  upright.PlacePart(part, 0, {100, 100});
  const TMetafile turned = Report(upright, 402, 202, {.ResultRect = true});
  // The used area of 200 x 100 is turned to 100 x 200. Inside the border there are 400 x 200
  // pixels, so it keeps one pixel to the millimetre and is centred at (400 - 100) / 2 + 1 = 151.
  EXPECT_THAT(BoxesOfStrokes(turned, TPenStyle::Solid),
              ElementsAre(IsBox(TRect2D{171, 21, 231, 81}, 0.2), IsBox(TRect2D{151, 1, 251, 201}, 0.1)));
  EXPECT_THAT(BoxesOfStrokes(turned, TPenStyle::DashDotDot), IsEmpty());

  // After a quarter turn about its own centre the part itself stands 100 x 200. The wide sheet is
  // not turned, so the box is the same as before.
  first->RotateBy(kPi / 2, {200, 150});
  EXPECT_THAT(BoxesOfStrokes(Report(sheet, 402, 202, {.ResultRect = true}), TPenStyle::Solid).back(),
              IsBox(TRect2D{151, 1, 251, 201}, 0.1));
}

TEST_F(EmfPictures, TheOptionsChooseTheFillsAndTexts) {
  const auto second = sheet.PlacePart(part, 0, {600, 100});
  second->GetTextShapes().Add(New<TWyxText>("mark", TPoint2D{700, 110}, 10));
  const TBitmap filled = Rendered(Custom({{"fill", 1}, {"line_color", "FF0000"}}));
  // The points lie in the first part, in the second, and in the first part's circle, which stays
  // open.
  EXPECT_THAT((std::vector{filled.GetPixel(250, 380), filled.GetPixel(750, 370), filled.GetPixel(150, 350)}),
              ElementsAre(clRed, clRed, clWhite));

  // The handle limits the filling to the second placement, which is black because no line_color is
  // given.
  const TMetafile one = Custom({{"fill", 1}, {"contain_part_text", 1}, {"current_part_handle", second->GetHandle()}});
  ASSERT_EQ(StepsOf<TFill>(one).size(), 1U);
  EXPECT_EQ(Rendered(one).GetPixel(750, 370), clBlack);
  EXPECT_THAT(TextsOf(one), IsEmpty());

  CADConfig().SetBool("PDFWithoutPartText", true);
  EXPECT_THAT(TextsOf(Custom(TJson::object())), IsEmpty());
  EXPECT_THAT(TextsOf(Custom({{"contain_part_text", 1}})), ElementsAre("法兰 A", "法兰 A", "mark"));
}

TEST_F(EmfPictures, APartsTextIsCentredAndAsLargeAsFits) {
  CADConfig().SetBool("PDFWithoutPartText", true);
  // Four full-width characters take about 4 * 49 = 196 pixels, just within the part's length of
  // 200, and 4 * 24 = 96 just within its height of 100. The limit of 30 is smaller than what would
  // fit and is used as it is.
  for (const auto& [largest, orientation, height] : {std::tuple{30, "nvPortrait", 30},
                                                     {std::numeric_limits<int>::max(), "nvPortrait", 49},
                                                     {100, "nvLandscape", 24}}) {
    const TJson options{{"part_text", {{"flange", "排样零件"}}},
                        {"part_text_size", largest},
                        {"text_color", "0000FF"},
                        {"orientation", orientation}};
    const TMetafile picture = Custom(options);
    EXPECT_EQ(StepsOf<TTextRun>(picture).at(0).Size, height);
    EXPECT_TRUE(BoxOfPixels(Rendered(picture), clBlue).Center().Equals({201, 351}, 8)) << height;
  }
  sheet.PlacePart(*part.DoMirror(), 0, {400, 100});
  // The mirrored part finds its text under the id of the original.
  EXPECT_THAT(TextsOf(Custom({{"part_text", {{"flange", "x"}}}})), ElementsAre("x", "x"));
  EXPECT_THAT(TextsOf(Custom({{"part_text", {{"flange", "x"}}}, {"thumbnail_version", 1}})), IsEmpty());
}

TEST_F(EmfPictures, TheHostLabelsThePartsThatHaveRoomWithTheirNumbers) {
  CADConfig().SetBool("PDFWithoutPartText", true);
  sheet.PlacePart(*part.DoMirror(), 0, {400, 100});
  sheet.PlacePart(AddRectPart(*document, 100, 100), 0, {700, 100});
  sheet.PlacePart(AddRectPart(*document, 100, 15), 0, {700, 300});
  TEmfCADCanvas::PartIDDic()[Share(part)] = 3;
  // Numbers need both a label service and the option: here the service is absent, and below the
  // first picture with a service lacks the option.
  EXPECT_THAT(TextsOf(Report(sheet, 1002, 502, {.PartNumbers = true})), IsEmpty());

  const TLabeller& labeller = OfferLabels();
  EXPECT_THAT(TextsOf(Report(sheet, 1002, 502, {})), IsEmpty());
  const TMetafile numbered = Report(sheet, 1002, 502, {.PartNumbers = true});
  // The mirrored part shows the number of its original, the square without a number gets "~", and
  // the strip 15 high has no room for a label.
  ASSERT_THAT(TextsOf(numbered), ElementsAre("3", "3", "~"));
  EXPECT_TRUE(StepsOf<TTextRun>(numbered)[0].Origin.Equals({197, 362}, 1));
  // The labeller's fixed word shows that the getter used for the numbers is no longer set.
  EXPECT_EQ(TextsOf(Report(sheet, 1002, 502, {.Labels = true, .ResultRect = true})).at(0), "零件");
  EXPECT_EQ(labeller.UseResultRect, true);
  EXPECT_EQ(TEmfCADCanvas::GetPartID(first.get()), "");
}

TEST_F(EmfPictures, HighResolutionIsOnOnlyWhileSuchAPictureIsDrawn) {
  TLabeller& labeller = OfferLabels();
  std::ostringstream file;
  TDrawResultEmf::GetHighResReportThumbnail(sheet, file, 600, 300, {.Labels = true});
  EXPECT_EQ(labeller.HighRes, TVariant(true));
  Report(sheet, 600, 300, {.Labels = true});
  EXPECT_EQ(labeller.HighRes, TVariant(false));
  labeller.Fails = true;
  EXPECT_THROW(TDrawResultEmf::GetHighResReportThumbnail(sheet, file, 600, 300, {.Labels = true}), Exception);
  // The parameter has to be switched off on the way out of a failed drawing too, or the next
  // ordinary picture would count as high resolution.
  EXPECT_EQ(AppSys().GetParam(kHighResThumbnailParam), TVariant(false));
}

TEST_F(EmfPictures, ABadSizeGivesAnErrorOrNoPictureAndChangesNothing) {
  std::ostringstream file;
  for (const int side : {0, -1, std::numeric_limits<int>::min(), 1'000'000}) {
    EXPECT_THROW(TDrawResultEmf::GetHighResReportThumbnail(sheet, file, side, 300, {.SizeMarks = true}), EGraphics);
    EXPECT_THROW(TDrawResultEmf().GetThumbnail(sheet, file, 600, side, 1, clBlack, false), EGraphics);
  }
  EXPECT_EQ(file.str(), "");
  // Still unset rather than false, so a refused size leaves no trace in the parameter.
  EXPECT_EQ(AppSys().GetParam(kHighResThumbnailParam), TVariant());

  for (const int width : {0, 600}) {
    TMetafile picture;
    TEmfCADCanvas::GetThumbnail(sheet, picture, width, 0, TReportPictureOptions{.SizeMarks = true});
    EXPECT_TRUE(picture.IsEmpty() && picture.Steps().empty());
  }
}

TEST_F(EmfPictures, AnotherReaderShowsEveryKindOfPictureAsWeDo) {
  OfferLabels();
  sheet.PlacePart(*part.DoMirror(), 0.5, {500, 150});
  AddLooseLine(sheet, {800, 0}, {800, 500})->SetChannelPort(kCutoffPort);
  TWyxNestResult& upright = AddSheet(*document, 500, 1000);
  upright.PlacePart(part, 0, {20, 20});

  TMetafile plain;
  TEmfCADCanvas::GetThumbnail(sheet, plain, 800, 400, TPlainPictureOptions{.Labels = true});
  TMetafile relabelled = plain;
  TEmfCADCanvas::PaintLabels(sheet, relabelled, 900, 500, true);
  // Painting the labels anew, even for another size, must not touch the lines.
  EXPECT_EQ(StepsOf<TStroke>(relabelled), StepsOf<TStroke>(plain));
  const TMetafile qr = TEmfCADCanvas::GetQRThumbnail(upright, 250, 500);
  // The QR picture keeps the plate upright. A width of 248 needs a height of 496, which leaves 1
  // pixel at either side and 2 above and below.
  EXPECT_THAT(BoxesOfStrokes(qr, TPenStyle::DashDotDot), ElementsAre(IsBox(TRect2D{1, 2, 249, 498}, 0.1)));
  const TMetafile single = TEmfCADCanvas::GetPartThumbnail(part, 402, 202, clGreen);
  // At two pixels to the millimetre the first point lies in the rectangle and the second in the
  // open circle.
  EXPECT_EQ(std::pair(Rendered(single).GetPixel(300, 150), Rendered(single).GetPixel(100, 100)),
            std::pair(clGreen, clWhite));

  const TJson options{
      {"fill", 1}, {"line_color", "C04040"}, {"part_text", {{"flange", "排样"}}}, {"part_text_size", 30}};
  int index = 0;
  for (const TMetafile& picture :
       {plain, relabelled, qr, single, Custom(options), Report(upright, 800, 400, {.Labels = true, .SizeMarks = true}),
        Report(sheet, 627, 300, {.ResultRect = true, .SizeMarks = true})}) {
    EXPECT_EQ(DifferenceInOtherReader(picture), "") << index++;
  }
}

}  // namespace
}  // namespace sheetnest
