/*
 * Takes the result manager through a nesting run and reads it back through the view, the final
 * query and the snapshot. The manager outlives a single test, so the fixture opens a run before
 * the test body and ends it afterwards. Upload adds results with the same kind of sheet, and the
 * tests tell them apart by the utilization they pass in.
 */
#include "nesting/result_manager.h"

#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "model/messages.h"
#include "nesting/engine_layouts.h"
#include "nesting/progress_view.h"
#include "platform/base/text.h"
#include "platform/engine/nest_strategy.h"

namespace sheetnest {
namespace {

using testing::ElementsAre;
using testing::Field;

class ResultManager : public testing::Test {
 protected:
  ResultManager() { manager.BeginNest(true, 12); }
  // Runs before the members are destroyed. A test may have ended the run itself, so a second
  // EndNest has to be harmless.
  ~ResultManager() override { manager.EndNest(); }

  std::shared_ptr<TNestResult> Upload(double utilization, TResultOrigin origin = TResultOrigin::Local) {
    auto result = std::make_shared<TNestResult>();
    result->Sheets = {LayoutOn(space, {PlacedAt(part, {}), PlacedAt(part, {0, 50})}, 3)};
    // Three sheets of two parts make 6. The utilization is merely stated here; the one worked out
    // from the sheet is 2 * 100 * 50 / (400 * 100), or 25 %.
    result->Info = {3, 6, utilization, origin};
    EXPECT_TRUE(manager.AddResultWithRWLock(result));
    return result;
  }

  TNestResultManager& manager = NestResultMgr();
  std::shared_ptr<IQueryFinalNestResult> query = AppSys().Supports<IQueryFinalNestResult>();
  std::shared_ptr<TCADNestDocument> document = New<TCADNestDocument>();
  std::shared_ptr<INestSpace> space = SpaceOf(AddRectPlate(*document, 400, 100));
  std::shared_ptr<INestPart> part = AdapterOf(AddRectPart(*document, 100, 50));
};

TEST_F(ResultManager, WithoutResultsThereIsAnEmptyOneAndNothingToChoose) {
  EXPECT_FALSE(manager.AddResultWithRWLock(nullptr));
  EXPECT_FALSE(manager.AddResultWithRWLock(std::make_shared<TNestResult>()));
  EXPECT_TRUE(TNestInfoManager::IsPreprocess());
  TNestedInfo view;
  UpdateNestedInfo(view);
  EXPECT_EQ(view.NoteMsg, SFirstNest);

  TNestInfoManager::SelectResultByManual(true);
  // With no result to choose from, choosing by hand is finished at once. With results it stays
  // open until one is applied, as the next test shows.
  EXPECT_TRUE(query->IsSelectFinished());
  EXPECT_TRUE(query->GetFinalNestResult().LastLocal->Sheets.empty());
  EXPECT_TRUE(manager.GetNestResult()->Sheets.empty());
}

TEST_F(ResultManager, AChoiceByHandBeatsTheEnginesBestAndClosesTheList) {
  const auto first = Upload(60);
  const auto cloud = Upload(65, TResultOrigin::Cloud);
  const auto best = Upload(70);
  query->UploadBestResult(best);
  TNestInfoManager::SelectResultByManual(true);
  EXPECT_FALSE(query->IsSelectFinished());
  EXPECT_TRUE(TNestInfoManager::IsNestFinished());
  EXPECT_EQ(manager.GetNestResult(), best);

  TNestInfoManager::ApplySelectedNestResult(first);
  // The manager still accepts this late result and the progress text shows its 99, but neither the
  // count nor the final answer takes it in.
  Upload(99);
  EXPECT_EQ(manager.GetNestResultCount(), 3);
  EXPECT_EQ(TNestInfoManager::GetNestInfo(), Format(SProgressNestInfo, {3, 99.0}));
  EXPECT_TRUE(query->IsSelectFinished());
  EXPECT_EQ(manager.GetNestResult(), first);
  EXPECT_THAT(query->GetFinalNestResult(), testing::FieldsAre(true, first, best, cloud));
}

TEST_F(ResultManager, KeepsACopyOfTheLatestFirstSheetUntilTheRunEnds) {
  EXPECT_EQ(manager.GetNestSnap(), nullptr);
  Upload(60);
  const auto latest = Upload(70);
  const auto snap = manager.GetNestSnap();
  ASSERT_NE(snap, nullptr);
  EXPECT_NE(snap.get(), latest->Sheets.front().get());
  // The copy has an amount of its own but shares the placements with the original sheet, so the
  // two lists compare equal.
  EXPECT_EQ(snap->PartResults, latest->Sheets.front()->PartResults);
  latest->Sheets.front()->Amount = 1;
  EXPECT_EQ(manager.GetNestSnap()->Amount, 3);
  manager.EndNest();
  EXPECT_EQ(manager.GetNestSnap(), nullptr);
}

TEST_F(ResultManager, TheViewShowsTheFiveBestResultsWithTheBestLast) {
  for (const double utilization : {80, 90, 70, 85, 70, 60, 95}) Upload(utilization);
  TNestedInfo view;
  UpdateNestedInfo(view);
  const auto named = [](int number) {
    return Field(&TNestedResult::ResultName, SNestResultAll + std::to_string(number));
  };
  // The numbers follow the order of uploading. Of the two results with 70 the earlier one, number
  // 3, stays; number 5 and the 60 of number 6 drop out.
  ASSERT_THAT(view, ElementsAre(named(3), named(1), named(4), named(2), named(7)));
  EXPECT_EQ(view.NoteMsg, "第7次优化，已排入6 个，平均利用率 95.00%");
  EXPECT_EQ(view.ProgressStep, 20);
  EXPECT_EQ(view.ProgressTotal, 50);
  EXPECT_EQ(view.back().PartAmountTotal, 12);
  const TNestedPlateInfo& sheet = view.back().at(0);
  EXPECT_EQ(sheet.PlateName, SPlate + "1");
  EXPECT_NEAR(sheet.Utilization, 25, 1e-6);
  EXPECT_EQ(std::tuple(sheet.PartAmount, sheet.PlateAmount), std::tuple(2, 3));
}

TEST_F(ResultManager, AViewEntryTakesTheSummaryOfAnotherButKeepsItsSheets) {
  TNestedInfo view;
  Upload(80);
  UpdateNestedInfo(view);
  ASSERT_EQ(view.size(), 1U);
  TNestedResult entry;
  entry.emplace_back().PlateName = "kept";
  view.front().AssignTo(entry);
  EXPECT_EQ(entry.ID, view.front().ID);
  EXPECT_EQ(entry.ResultName, view.front().ResultName);
  EXPECT_EQ(entry.AvgUtilization, 80);
  EXPECT_EQ(std::tuple(entry.PartAmountTotal, entry.PartAmontUsed, entry.ResultTypes, entry.PlatesAmount),
            std::tuple(12, 6, 1, 3));
  ASSERT_EQ(entry.size(), 1U);
  EXPECT_EQ(entry.front().PlateName, "kept");
}

TEST_F(ResultManager, AThumbnailHasTheProportionsOfWhatIsUsed) {
  struct TCase {
    TPoint2D Plate;
    TThumbnailSize Asked;
    TThumbnailSize Size;
  };
  // A width of 0 gives 1024 pixels, and 3000 : 1500 makes that 512 high. The upright plate is
  // measured along its long side and limited by the height of 400. The third counts with its full
  // length, 6000 : 1500, so a width of 1000 gives 250. The last and by far longest is cut to the
  // used length, 3000 : 1500, which gives 500.
  for (const TCase& c : {TCase{{3000, 1500}, {0, 100}, {1024, 512}},
                         {{1500, 3000}, {1000, 400}, {800, 400}},
                         {{6000, 1500}, {1000, 400}, {1000, 250}},
                         {{600000, 1500}, {1000, 0}, {1000, 500}}}) {
    const auto sheet = LayoutOn(SpaceOf(AddRectPlate(*document, c.Plate.X, c.Plate.Y)), {});
    sheet->UsedLength = 3000;
    EXPECT_EQ(CalcThumbnailSize(*sheet, c.Asked.Width, c.Asked.Height), c.Size) << c.Plate.X;
  }
}

TEST_F(ResultManager, ASheetWithoutAreaHasNoUtilization) {
  TNestedPlateInfo info;
  info.Init(LayoutOn(std::make_shared<TNestSpaceGon>(nullptr, TNsPlateParam{}), {PlacedAt(part, {})}));
  EXPECT_EQ(info.Utilization, 0);
}

TEST_F(ResultManager, NoThreadAddsAResultWhileTheViewIsReading) {
  std::atomic<bool> done = false;
  std::thread job([&] {
    // Null results count as well: 150 of them and 150 uploads make the 300 expected at the end.
    for (int i = 0; i < 300; ++i) i % 2 == 0 ? Upload(i) : manager.CreateNullResult();
    done = true;
  });
  while (!done) {
    // Adding has to wait until EndUpdate, so the count must be the same after the pause. The short
    // sleep after EndUpdate gives the other thread a chance to add.
    TNestInfoManager::BeginUpdate();
    const int count = manager.GetNestResultCount();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    EXPECT_EQ(manager.GetNestResultCount(), count);
    TNestInfoManager::EndUpdate();
    std::this_thread::sleep_for(std::chrono::microseconds(10));
  }
  job.join();
  EXPECT_EQ(manager.GetNestResultCount(), 300);
}

}  // namespace
}  // namespace sheetnest
