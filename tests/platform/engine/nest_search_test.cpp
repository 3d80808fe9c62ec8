#include <atomic>
#include <mutex>
#include <thread>

#include "platform/base/scope_guard.h"
#include "platform/engine/engine_fixture.h"

namespace sheetnest::engine_test {
namespace {

TNestPartList MixedParts(int amount) {
  TRandom random(4);
  return {Part({Angle(150, 50)}, {.Amount = amount}), Part({Cup(70, 45)}, {.Amount = amount}),
          Part({Star(random, 9, 60)}, {.Amount = amount}),
          Part({Rect(130, 130), Circle(50, {65, 65})}, {.Amount = amount}),
          Part({Loop({{0, 0}, {90, 10}, {20, 50}})}, {.Amount = 2 * amount})};
}

TEST(NestSearch, TheFirstLayoutIsTheSameOnAnyNumberOfThreads) {
  const auto placements = [](int threads) {
    const TJob job{{Plate(700, 400)}, MixedParts(6), {.TimeLimit = 0, .Seed = 7U * threads, .ThreadCount = threads}};
    std::vector<std::pair<double, TPoint2D>> all;
    for (const auto& sheet : job.Run().Sheets) {
      for (const auto& part : sheet->PartResults) all.emplace_back(part->GetRotation(), part->GetTranslation());
    }
    return all;
  };
  EXPECT_EQ(placements(1), placements(4));
}

TEST(NestSearch, ThreadsShortenTheLastSheetAroundWhatIsFixed) {
  const auto remnant = std::make_shared<TTestSheet>(Sampled({Rect(1500, 400), Circle(40, {200, 200})}));
  TJob job{{std::make_shared<TTestSpace>(remnant, 1, Margin(5))}, MixedParts(4)};
  job.Nested.Placed = {{job.Spaces[0], job.Parts[0], 1, {160, 10}}};
  job.Param.HomeCorner = THomeCorner::TopLeft;
  const double first = job.Run().Sheets.at(0)->UsedLength;
  job.RunUntil([&](const TNestResult& result) { return result.Sheets[0]->UsedLength < 0.95 * first; });
}

TEST(NestSearch, ThreadsEmptyTheLastSheetIntoTheOthers) {
  TJob job{{Plate(462, 334)}, MixedParts(8)};
  ASSERT_EQ(job.Run().Info.SheetsUsed, 4);
  job.RunUntil([](const TNestResult& result) { return result.Info.SheetsUsed == 3; });

  job.Spaces = {Plate(462, 334, 3)};
  ASSERT_FALSE(job.Run().Unplaced.empty());
  job.RunUntil([](const TNestResult& result) { return result.Unplaced.empty(); });
}

TEST(NestSearch, ThreadsRepeatAFullerPatternOnEverySheet) {
  const TJob job{{Plate(265, 170)}, {Part({Loop({{0, 0}, {120, 0}, {90, 50}, {20, 50}})}, {.Amount = 600})}};
  const int first = job.Run().Info.SheetsUsed;
  const TNestResult result =
      job.RunUntil([&](const TNestResult& found) { return found.Info.SheetsUsed <= 0.9 * first; });
  EXPECT_LE(result.Sheets.size(), 10U);
}

TEST(NestSearch, EndsByItselfWhenNothingCanBeGained) {
  TJob job{{Plate(1000, 200)}, {Part({Rect(100, 100)}, {.Amount = 6, .GapDist = 0})}};
  job.Param.TimeLimit = 1e9;
  EXPECT_NEAR(job.Run().Info.AvgUtilization, 100, 1e-4);
}

TEST(NestSearch, AJobStoppedBeforehandLosesNoPart) {
  const TJob job{{Plate(700, 400)}, MixedParts(3), {.TimeLimit = 1e9}};
  const auto strategy = AutoNesterExe();
  strategy->Stop();
  EXPECT_EQ(job.Judged(*strategy->DoJob(nullptr, job.Spaces, job.Parts, {}, job.Param)).Info.PartsPlaced, 0);
}

TEST(NestSearch, AnotherThreadReadsEverBetterResultsAndStopsTheJob) {
  const TJob job{{Plate(1500, 400)}, MixedParts(4), {.TimeLimit = 1e9, .ThreadCount = 3}};
  const auto strategy = AutoNesterExe();
  std::mutex lock;
  std::vector<std::shared_ptr<TNestResult>> results;
  strategy->OnNewResult = [&](std::shared_ptr<TNestResult> result) {
    const std::scoped_lock guard(lock);
    results.push_back(std::move(result));
  };
  std::shared_ptr<TNestResult> answer;
  std::thread worker([&] { answer = strategy->DoJob(nullptr, job.Spaces, job.Parts, {}, job.Param); });
  for (std::size_t read = 0; read < 2; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    std::unique_lock guard(lock);
    if (read == results.size()) continue;
    const auto result = results[read++];
    guard.unlock();
    job.Judged(*result);
  }
  strategy->Stop();
  worker.join();

  EXPECT_EQ(answer, results.back());
  for (std::size_t i = 1; i < results.size(); ++i) {
    EXPECT_GT(results[i]->Info.AvgUtilization, results[i - 1]->Info.AvgUtilization);
  }
}

TEST(NestSearch, WaitsForTheUsersChoice) {
  struct TChooser : IQueryFinalNestResult {
    TFinalNestResult GetFinalNestResult() override { return {Polls >= 3, Choice}; }
    bool IsSelectFinished() override { return ++Polls >= 3; }
    void UploadBestResult(std::shared_ptr<TNestResult> result) override { Best = std::move(result); }

    int Polls = 0;
    std::shared_ptr<TNestResult> Choice = std::make_shared<TNestResult>();
    std::shared_ptr<TNestResult> Best;
  };
  const auto chooser = std::make_shared<TChooser>();
  const TScopeExit restore([before = AppSys().Supports<IQueryFinalNestResult>()] {
    AppSys().RegisterService<IQueryFinalNestResult>(before);
  });
  AppSys().RegisterService<IQueryFinalNestResult>(chooser);

  EXPECT_EQ(AutoNesterExe()->DoJob(nullptr, {Plate(700, 400)}, MixedParts(1), {}, {.TimeLimit = 0}), chooser->Choice);
  ASSERT_TRUE(chooser->Best);
  EXPECT_EQ(chooser->Best->Info.PartsPlaced, 6);
}

}  // namespace
}  // namespace sheetnest::engine_test
