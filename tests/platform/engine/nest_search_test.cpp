/*
 * Runs whole nesting jobs and checks how threads, time limits, progress events and callbacks bear
 * on the result. With a time limit of 0 a job ends at its first layout, which serves as a
 * baseline; RunUntil() then asks the search for something better. Tests that watch a job from
 * outside create the strategy themselves and set its callbacks before DoJob(), which returns when
 * the job has ended.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include "platform/base/scope_guard.h"
#include "platform/engine/engine_fixture.h"

namespace sheetnest::engine_test {
namespace {

// The fixed seed gives the same star in each call. The triangle comes twice per amount, so the
// list asks for 6 * amount parts.
TNestPartList MixedParts(int amount) {
  TRandom random(4);
  return {Part({Angle(150, 50)}, {.Amount = amount}), Part({Cup(70, 45)}, {.Amount = amount}),
          Part({Star(random, 9, 60)}, {.Amount = amount}),
          Part({Rect(130, 130), Circle(50, {65, 65})}, {.Amount = amount}),
          Part({Loop({{0, 0}, {90, 10}, {20, 50}})}, {.Amount = 2 * amount})};
}

TEST(NestSearch, TheFirstLayoutIsTheSameOnAnyNumberOfThreads) {
  const auto placements = [](int threads) {
    // The seed differs as well, 7 against 28, and must not matter to the first layout either.
    const TJob job{{Plate(700, 400)}, MixedParts(6), {.TimeLimit = 0, .Seed = 7U * threads, .ThreadCount = threads}};
    std::vector<std::pair<double, TPoint2D>> all;
    for (const auto& sheet : job.Run().Sheets) {
      for (const auto& part : sheet->PartResults) all.emplace_back(part->GetRotation(), part->GetTranslation());
    }
    return all;
  };
  EXPECT_EQ(placements(1), placements(4));
}

/// Stars of every size, every other one with a hole, and each of them wanted once.
TNestPartList DifferentParts(int count) {
  TRandom random(11);
  TNestPartList parts;
  for (int i = 0; i < count; ++i) {
    const double radius = random.Between(15, 60);
    TLABHPolygon contours{Star(random, static_cast<int>(random.Between(5, 10)), radius)};
    if (i % 2 == 1) contours.push_back(Circle(radius / 5));
    parts.push_back(Part(std::move(contours), {.Amount = 1}));
  }
  return parts;
}

TEST(NestSearch, ManyDifferentPartsGetTheSameFirstLayoutOnOneThreadAsOnSeven) {
  // Both runs share one list, because the parts are compared by pointer.
  const auto placements = [parts = DifferentParts(90)](int threads) {
    const TJob job{{Plate(500, 300)}, parts, {.TimeLimit = 0, .ThreadCount = threads}};
    std::vector<std::tuple<const INestPart*, double, TPoint2D>> all;
    for (const auto& sheet : job.Run().Sheets) {
      for (const auto& part : sheet->PartResults) {
        all.emplace_back(part->GetPart().get(), part->GetRotation(), part->GetTranslation());
      }
    }
    return all;
  };
  const auto alone = placements(1);
  EXPECT_EQ(alone.size(), 90U);
  EXPECT_EQ(alone, placements(7));
}

TEST(NestSearch, ReportsTheStepsOfItsPreparationBeforeTheFirstLayout) {
  const TJob job{{Plate(500, 300)}, DifferentParts(30), {.TimeLimit = 0, .ThreadCount = 3}};
  const auto strategy = AutoNesterExe();
  std::vector<std::tuple<std::string, int, int>> steps;
  strategy->SetProgressEvent(
      [&](const std::string& text, int done, int total) { steps.emplace_back(text, done, total); });
  strategy->OnNewResult = [&](const std::shared_ptr<TNestResult>&) { steps.emplace_back("layout", 0, 0); };
  job.Judged(*strategy->DoJob(nullptr, job.Spaces, job.Parts, {}, job.Param));
  // Index of the first step with this text, or steps.size() if there is none. The asserts on the
  // order make sure that an index less 1 stays within the list.
  const auto first = [&](const std::string& text) {
    return std::ranges::find_if(steps, [&](const auto& step) { return std::get<0>(step) == text; }) - steps.begin();
  };
  ASSERT_LT(first("Outlines"), first("First layout"));
  ASSERT_LT(first("First layout"), first("layout"));
  EXPECT_EQ(steps[first("First layout") - 1], std::tuple("Outlines", 30, 30));
  EXPECT_EQ(steps[first("layout") - 1], std::tuple("First layout", 30, 30));
  for (std::size_t i = 1; i < steps.size(); ++i) {
    if (std::get<0>(steps[i]) == std::get<0>(steps[i - 1])) {
      // Within one stage the count may repeat but not fall.
      EXPECT_GE(std::get<1>(steps[i]), std::get<1>(steps[i - 1]));
    }
  }
}

TEST(NestSearch, TheFirstLayoutCountsEveryCopyOfASheetThatItRepeats) {
  const TJob job{{Plate(500, 300)}, {Part({Rect(40, 30)}, {.Amount = 400})}, {.TimeLimit = 0, .ThreadCount = 2}};
  const auto strategy = AutoNesterExe();
  std::tuple<std::string, int, int> last_laid;
  strategy->SetProgressEvent([&](const std::string& text, int done, int total) {
    if (text == "First layout") last_laid = {text, done, total};
  });
  const auto result = strategy->DoJob(nullptr, job.Spaces, job.Parts, {}, job.Param);
  // The test needs a repeated sheet: one laid out once with an Amount of 2 has to add its parts
  // twice for the count to reach 400.
  ASSERT_TRUE(std::ranges::any_of(result->Sheets, [](const auto& sheet) { return sheet->Amount > 1; }));
  EXPECT_EQ(last_laid, std::tuple("First layout", 400, 400));
}

TEST(NestSearch, ThreadsShortenTheLastSheetAroundWhatIsFixed) {
  const auto remnant = std::make_shared<TTestSheet>(Sampled({Rect(1500, 400), Circle(40, {200, 200})}));
  TJob job{{std::make_shared<TTestSpace>(remnant, 1, Margin(5))}, MixedParts(4)};
  // One part lies on the sheet already, turned by 1 radian; the search has to work around it and
  // the hole.
  job.Nested.Placed = {{job.Spaces[0], job.Parts[0], 1, {160, 10}}};
  job.Param.HomeCorner = THomeCorner::TopLeft;
  const double first = job.Run().Sheets.at(0)->UsedLength;
  job.RunUntil([&](const TNestResult& result) { return result.Sheets[0]->UsedLength < 0.95 * first; });
}

TEST(NestSearch, ThreadsEmptyTheLastSheetIntoTheOthers) {
  TJob job{{Plate(462, 334)}, MixedParts(8)};
  // Pins the starting point, since a first layout on 3 sheets would meet the goal without any
  // search.
  ASSERT_EQ(job.Run().Info.SheetsUsed, 4);
  job.RunUntil([](const TNestResult& result) { return result.Info.SheetsUsed == 3; });

  // With a stock of 3 the same gain shows in parts instead: the first layout leaves some over.
  job.Spaces = {Plate(462, 334, 3)};
  ASSERT_FALSE(job.Run().Unplaced.empty());
  job.RunUntil([](const TNestResult& result) { return result.Unplaced.empty(); });
}

TEST(NestSearch, ThreadsRepeatAFullerPatternOnEverySheet) {
  const TJob job{{Plate(265, 170)}, {Part({Loop({{0, 0}, {120, 0}, {90, 50}, {20, 50}})}, {.Amount = 600})}};
  const int first = job.Run().Info.SheetsUsed;
  const TNestResult result =
      job.RunUntil([&](const TNestResult& found) { return found.Info.SheetsUsed <= 0.9 * first; });
  // A repeated layout is one entry with an Amount, so many sheets can still make a short list.
  EXPECT_LE(result.Sheets.size(), 10U);
}

TEST(NestSearch, EndsByItselfWhenNothingCanBeGained) {
  TJob job{{Plate(1000, 200)}, {Part({Rect(100, 100)}, {.Amount = 6, .GapDist = 0})}};
  // Practically no limit, so the job has to end of its own accord. Six squares in two rows fill
  // 300 by 200 of the plate; the 100 percent refer to that used length, not to the whole plate.
  job.Param.TimeLimit = 1e9;
  EXPECT_NEAR(job.Run().Info.AvgUtilization, 100, 1e-4);
}

TEST(NestSearch, AJobStoppedBeforehandLosesNoPart) {
  const TJob job{{Plate(700, 400)}, MixedParts(3), {.TimeLimit = 1e9}};
  const auto strategy = AutoNesterExe();
  // Stopped before it starts, the job still has to list its parts as unplaced, which Judged()
  // counts.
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
  // The pause is the loop's step, so it follows a continue as well. The guard is gone by then, and
  // the callback can add results meanwhile.
  for (std::size_t read = 0; read < 2; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    std::unique_lock guard(lock);
    if (read == results.size()) continue;
    const auto result = results[read++];
    // Judging is slow, so the lock is given up first; the copied pointer keeps the result alive.
    guard.unlock();
    job.Judged(*result);
  }
  strategy->Stop();
  worker.join();

  // The job returns the very object that it reported last.
  EXPECT_EQ(answer, results.back());
  for (std::size_t i = 1; i < results.size(); ++i) {
    EXPECT_GT(results[i]->Info.AvgUtilization, results[i - 1]->Info.AvgUtilization);
  }
}

TEST(NestSearch, WaitsForTheUsersChoice) {
  // Plays a user who decides at the third poll. Choice is an object of its own, so its pointer
  // tells it from a computed result.
  struct TChooser : IQueryFinalNestResult {
    TFinalNestResult GetFinalNestResult() override { return {Polls >= 3, Choice}; }
    bool IsSelectFinished() override { return ++Polls >= 3; }
    void UploadBestResult(std::shared_ptr<TNestResult> result) override { Best = std::move(result); }

    int Polls = 0;
    std::shared_ptr<TNestResult> Choice = std::make_shared<TNestResult>();
    std::shared_ptr<TNestResult> Best;
  };
  const auto chooser = std::make_shared<TChooser>();
  // The previous service is captured here, ahead of the registration below, and comes back when
  // the test ends, even if an ASSERT leaves early.
  const TScopeExit restore([before = AppSys().Supports<IQueryFinalNestResult>()] {
    AppSys().RegisterService<IQueryFinalNestResult>(before);
  });
  AppSys().RegisterService<IQueryFinalNestResult>(chooser);

  EXPECT_EQ(AutoNesterExe()->DoJob(nullptr, {Plate(700, 400)}, MixedParts(1), {}, {.TimeLimit = 0}), chooser->Choice);
  ASSERT_TRUE(chooser->Best);
  // MixedParts(1) asks for 1 + 1 + 1 + 1 + 2 = 6 parts.
  EXPECT_EQ(chooser->Best->Info.PartsPlaced, 6);
}

}  // namespace
}  // namespace sheetnest::engine_test
