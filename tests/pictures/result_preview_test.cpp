/*
 * Draws thumbnails of nesting results and probes the colour at chosen points, given in plate
 * coordinates rather than pixels. The fixture supplies a 600 by 300 plate and a 200 by 100 part
 * with a round hole of radius 30 centred on (50, 50), from which the probe points follow. Layouts
 * reach the drawing code straight from the engine's types, through the document's sheets and saved
 * groups, and through the progress view, which keeps its picture. The last test draws while a
 * nesting job is still running.
 */
#include "pictures/result_preview.h"

#include <future>

#include <gmock/gmock.h>

#include "model/groups/parts_group.h"
#include "nesting/engine_layouts.h"
#include "nesting/progress_view.h"
#include "platform/base/error_log.h"
#include "platform/base/scope_guard.h"
#include "platform/kernel/config.h"
#include "support/nesting_job.h"
#include "support/picture_probes.h"
#include "support/sample_sheets.h"

namespace sheetnest {
namespace {

/// The colour at a point of a picture that shows `world` upright.
TColor ColorAt(const TBitmap& bitmap, const TRect2D& world, TPoint2D point) {
  // A second canvas of the same size repeats the viewport calculation, so `world` must be the
  // rectangle the picture was fitted to. If the picture shows another crop, the probes land on
  // other pixels and the colours no longer match.
  TCADPreviewCanvas same_view(bitmap.GetWidth(), bitmap.GetHeight());
  same_view.CalcViewport(world.MinPoint(), world.MaxPoint());
  return PixelAt(bitmap, same_view.GetViewport().WcsToScreen(point));
}

class ResultPreview : public testing::Test {
 protected:
  // The destructor body runs before the members are destroyed, so `mode` has not yet restored the
  // old setting. The check therefore sees whether drawing left PreviewMode at the value set for
  // the test.
  ~ResultPreview() override { EXPECT_EQ(CADConfig().PreviewMode, 1); }

  static TBitmap Thumbnail(const TNestedPlateResult& layout, bool fit = false) {
    return TPreviewNestResult::GetThumbnail(layout, 600, 400, fit, clBlack, clRed).value();
  }

  static constexpr TRect2D kPlate{0, 0, 600, 300};
  TScopedValue<int> mode{CADConfig().PreviewMode, 1};
  TNestingJob job;
  TCADNestDocument& document = *job.Document;
  TWyxNestResult& sheet = AddSheet(document, 600, 300);
  TWyxNestPart& part = AddHoledPart(document, 200, 100, {{{50, 50}, 30}}, 4);
  std::shared_ptr<IResultThumbnail> service = AppSys().Supports<IResultThumbnail>();
};

TEST_F(ResultPreview, AnEnginePartIsGreenAroundItsHoleWhereTheEnginePutIt) {
  // The engine's placement must hold whatever the base point is, so this one is set away from the
  // origin to expose a shift.
  part.SetBasePoint({70, 20});
  const auto bare = std::make_shared<TNestPartGon>(part.GetOriShape(), TNsPartParam{});
  for (const auto& adapter : {AdapterOf(part), std::shared_ptr<INestPart>(bare)}) {
    // Turned a quarter and moved by (300, 20), the part covers x 200 to 300 and y 20 to 220. The
    // hole centre (50, 50) goes to (-50, 50) and then to (250, 70), which must show the white
    // plate. The point (300, 150) lies on the outline of the part, and (450, 300) on that of the
    // plate.
    const auto layout = LayoutOn(SpaceOf(sheet), {PlacedAt(adapter, {300, 20}, -1, kPi / 2)});
    const TBitmap bitmap = dynamic_cast<IPreviewNestResult&>(*service)
                               .GetNestResultThumbnail(*layout, 600, 400, true, clBlue, clRed, false)
                               .value();
    EXPECT_EQ(ColorAt(bitmap, kPlate, {250, 200}), clGreen);
    EXPECT_EQ(ColorAt(bitmap, kPlate, {250, 70}), clWhite);
    EXPECT_EQ(ColorAt(bitmap, kPlate, {300, 150}), clBlue);
    EXPECT_EQ(ColorAt(bitmap, kPlate, {450, 300}), clRed);
  }
}

TEST_F(ResultPreview, ThePlateIsCroppedToItsUsedLengthOrRegionButNeverThroughAPart) {
  struct TCase {
    const char* Name;
    std::shared_ptr<INestSpace> Space;
    double UsedLength;
    TRect2D Shown;
  };
  // The region is 300 wide, less than the used length of 500 in its case, so its own box limits
  // the picture.
  const TVHPolygon region{TVPolyline2D::FromRect({50, 50, 350, 300})};
  const auto on_region = std::make_shared<TRegionNestSpaceGon>(sheet, TNsPlateParam{}, region);
  const auto shifted = TWyxNestPlate::CreateRect({80, 60, 2000, 400}, 1, "Shifted", 0);
  // The part covers x 100 to 300 and y 100 to 200. A used length of 0 shows the whole plate.
  // Otherwise the crop runs along the longer side and starts at the plate's own edge: 80 + 300
  // gives 380 for the shifted plate. A length of 205 would cut through the part, so the whole
  // plate is shown again.
  for (const TCase& c : {TCase{"whole", SpaceOf(sheet), 0, kPlate},
                         {"coil", SpaceOf(AddRectPlate(document, 600000, 300)), 400, {0, 0, 400, 300}},
                         {"upright", SpaceOf(AddRectPlate(document, 400, 3000)), 250, {0, 0, 400, 250}},
                         {"off the origin", SpaceOf(*shifted), 300, {80, 60, 380, 400}},
                         {"filled across", SpaceOf(sheet), 205, kPlate},
                         {"region", on_region, 500, {50, 50, 350, 300}}}) {
    const auto layout = LayoutOn(c.Space, {PlacedAt(AdapterOf(part), {100, 100})});
    layout->UsedLength = c.UsedLength;
    const TBitmap bitmap = Thumbnail(*layout);
    // Both red probes lie on the far edges of the expected crop and clear of the part, so they hit
    // the plate's outline only if the crop ends there.
    EXPECT_EQ(ColorAt(bitmap, c.Shown, {c.Shown.XMax, 220}), clRed) << c.Name;
    EXPECT_EQ(ColorAt(bitmap, c.Shown, {200, c.Shown.YMax}), clRed) << c.Name;
    EXPECT_EQ(ColorAt(bitmap, c.Shown, {295, 195}), clGreen) << c.Name;
  }
}

TEST_F(ResultPreview, FittingLaysAnUprightPlateOnItsSide) {
  const auto layout = LayoutOn(SpaceOf(AddRectPlate(document, 300, 600)), {PlacedAt(AdapterOf(part), {0, 0})});
  // Lying down, the plate takes 600 by 300 of the 600 by 400 picture. The part turns with it and
  // stands about 98 pixels wide and 195 tall, a scale just under 1.
  EXPECT_TRUE(BoxOfPixels(Thumbnail(*layout, true), clGreen).Equals({6, 53, 104, 248}, 3));
  // Without fitting, 600 units of height share 400 pixels, so the 300 units of width get less than
  // 200.
  EXPECT_LT(BoxOfPixels(Thumbnail(*layout, false), clRed).Width(), 200);
}

TEST_F(ResultPreview, OnlyTheHighlightedPartIsFilledAndErasedOnesAreNotDrawn) {
  sheet.PlacePart(part, 0, {10, 10});
  const auto chosen = sheet.PlacePart(part, 0, {300, 10});
  sheet.PlacePart(part, 0, {10, 150})->Erase();
  const TBitmap bitmap = service->GetThumbailWithOnePart(&sheet, chosen.get(), 600, 300, true, clYellow).value();
  // The chosen part starts at x 300, so (450, 60) is in its solid half. The other part shows just
  // its outline, hit at (160, 10).
  EXPECT_EQ(ColorAt(bitmap, kPlate, {450, 60}), clYellow);
  EXPECT_EQ(ColorAt(bitmap, kPlate, {160, 10}), clBlack);
  // In turn these are the hole of the chosen part, the unfilled inside of the other one, and the
  // bottom edge where the erased one would be.
  for (const TPoint2D blank : {TPoint2D{350, 60}, {160, 60}, {160, 150}}) {
    EXPECT_EQ(ColorAt(bitmap, kPlate, blank), clWhite) << blank.X;
  }
}

TEST_F(ResultPreview, ASavedGroupIsFilledOnlyWhenAsked) {
  const auto& node = JoinIntoGroup({sheet.PlacePart(part, 0, {100, 100}), sheet.PlacePart(part, 0, {300, 100})});
  TWyxNestPartsGroup& group = document.GetNestPartsGroup().AddGroup(New<TWyxNestPartsGroup>());
  group.AddNestParts(node.GetGroup(), sheet.GetCoedgeRelation(), false);
  for (const bool fill : {false, true}) {
    const TBitmap bitmap = TCADPartGroupPreviewCanvas::GetPartsGroupThumbnail(group, 400, 200, fill);
    // Side by side the two parts make a box of 400 by 100, measured here from its own lower left
    // corner. The second part starts at x 200, which puts its hole at (250, 50), blank with or
    // without filling, and its solid half around (350, 50).
    const TRect2D world{0, 0, 400, 100};
    EXPECT_EQ(ColorAt(bitmap, world, {350, 50}) != clWhite, fill);
    EXPECT_EQ(ColorAt(bitmap, world, {250, 50}), clWhite);
    EXPECT_NE(ColorAt(bitmap, world, {350, 100}), clWhite);
  }
}

TEST_F(ResultPreview, WithoutAPlateThereIsNoPictureAndABadSizeIsAnError) {
  // A missing plate is an ordinary outcome and gives an empty optional, whereas a size that no
  // bitmap can have throws EGraphics. Callers have to handle both.
  const auto no_plate = New<TWyxNestResult>();
  const auto foreign = std::make_shared<TNestSpaceGon>(Share(sheet), TNsPlateParam{});
  EXPECT_FALSE(service->GetThumbailWithOnePart(nullptr, nullptr, 60, 40, true, clRed));
  EXPECT_FALSE(service->GetThumbailWithOnePart(no_plate.get(), nullptr, 60, 40, true, clRed));
  EXPECT_FALSE(TPreviewNestResult::GetThumbnail(*LayoutOn(SpaceOf(*no_plate), {}), 60, 40, true, 0, 0));
  EXPECT_FALSE(TPreviewNestResult::GetThumbnail(*LayoutOn(foreign, {}), 60, 40, true, 0, 0));

  const auto layout = LayoutOn(SpaceOf(sheet), {});
  for (const int side : {0, -5, std::numeric_limits<int>::max()}) {
    EXPECT_THROW(static_cast<void>(TPreviewNestResult::GetThumbnail(*layout, side, 40, true, 0, 0)), EGraphics);
    EXPECT_THROW(static_cast<void>(service->GetThumbailWithOnePart(&sheet, nullptr, 60, side, true, 0)), EGraphics);
  }
}

TEST_F(ResultPreview, TheProgressViewLogsAFailedThumbnailAndKeepsTheFirstGoodOne) {
  std::vector<std::string> logged;
  const TCerr::TSink former = TCerr::SetSink([&logged](std::string_view line) { logged.emplace_back(line); });
  // The sink refers to `logged`, so it must be taken out before that vector dies. Being declared
  // later, this guard is destroyed first, also when an assertion leaves the test early.
  const TScopeExit restore([&former] { TCerr::SetSink(former); });

  // The outline runs out and back along one line, so it has no area. That gives no thumbnail, but
  // it is not logged as an error.
  const TVHPolygon flat{{{0, 0}, {100, 0}, {0, 0}}};
  TNestedPlateInfo info;
  info.Init(LayoutOn(std::make_shared<TRegionNestSpaceGon>(sheet, TNsPlateParam{}, flat), {}));
  EXPECT_EQ(info.GetPlateThumbnail(300, 0), nullptr);
  EXPECT_THAT(logged, testing::IsEmpty());

  info.Init(LayoutOn(SpaceOf(sheet), {}));
  EXPECT_EQ(info.GetPlateThumbnail(1'000'000, 0), nullptr);
  EXPECT_THAT(logged, testing::ElementsAre(testing::HasSubstr("Error in GenerateNestThumbnail")));
  // The failure before must not be remembered: the same info still draws once the size is
  // possible.
  ASSERT_NE(info.GetPlateThumbnail(300, 0), nullptr);
  // The first good picture is kept whatever width is asked later. A height of 0 follows the
  // plate's proportions, so 300 wide gives 150, where a new picture 50 wide would be 25 high.
  EXPECT_EQ(info.GetPlateThumbnail(50, 0)->GetHeight(), 150);
}

TEST_F(ResultPreview, ThumbnailsAreDrawnWhileTheJobRunsOnAnotherThread) {
  AddLPart(document, 170, 90, 30, 25);
  AddDiscPart(document, 20, 10);
  job.Param.NestParam.AllowMirror = true;
  job.Param.NestParam.TimeLimit = 0.5;
  int drawn = 0;
  const auto draw_view = [&drawn] {
    TNestedInfo view;
    // The update bracket covers just the copying of the results into `view`. The thumbnails are
    // drawn after it is closed, while the job goes on.
    TNestInfoManager::BeginUpdate();
    UpdateNestedInfo(view);
    TNestInfoManager::EndUpdate();
    for (TNestedPlateInfo& info : view.back()) {
      const TBitmap* thumbnail = info.GetPlateThumbnail(200, 100);
      // Green marks a part, so a thumbnail of a bare plate does not count.
      drawn += thumbnail && BoxOfPixels(*thumbnail, clGreen).IsValid() ? 1 : 0;
    }
  };
  // The hook replaces the way the engine starts its work: the job goes to another thread, and the
  // calling one polls it every 5 ms and draws.
  const TScopedValue hook(TAutoNestEngine::NewThreadJobProc, [&](const auto& work, const auto& /*stop*/) {
    const std::future<void> worker = std::async(std::launch::async, work);
    for (bool ended = false; !ended;) {
      // The state is read before drawing, so one more round follows the end of the work. Even a
      // job that finishes within the first wait gets its results drawn.
      ended = worker.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
      if (NestResultMgr().GetNestResultCount() > 0) draw_view();
    }
  });
  EXPECT_TRUE(job.Run(true).IsOK());
  EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace sheetnest
