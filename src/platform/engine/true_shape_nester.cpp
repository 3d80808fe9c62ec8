/*
 * Runs one nesting job against the clock: it lays a first layout, checks and publishes it, then
 * spends the time left on improving it. Each layout passes the check before `Publish` stores it in
 * `FBest` and tells the host, so `FBest` holds the latest layout that passed. Progress reports
 * read the text of `FBest`, so the first `Publish` must come before them. At the end the host may
 * put a result chosen by hand in its place.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/base/cores.h"
#include "platform/base/error_log.h"
#include "platform/base/errors.h"
#include "platform/engine/nest_strategy.h"
#include "platform/engine/rules/layout_check.h"
#include "platform/engine/rules/result_maker.h"
#include "platform/engine/search/first_layout.h"
#include "platform/engine/search/improvement.h"

namespace sheetnest {
namespace {

/// The seconds of one core that the no-fit polygons of the first layout may take.
constexpr double kFirstLayoutEffort = 1;
/// A long search gets finer outlines, whose polygons may take this share of its time.
constexpr double kPolygonShare = 0.05;
constexpr int kProgressSteps = 100;
/// Preparation is reported no more often than this.
constexpr std::chrono::milliseconds kStageReportInterval{100};
constexpr std::chrono::milliseconds kSelectionPoll{20};
constexpr const char* kOutlinesStage = "Outlines";
constexpr const char* kLayingStage = "First layout";
constexpr const char* kUnsoundLayout = "[Error] TTrueShapeNester.DoJob: a layout failed its check";

// A count of 0 or less stands for all usable cores.
int ThreadCount(const TNsParam& param) { return param.ThreadCount > 0 ? param.ThreadCount : UsableCores(); }

class TTrueShapeNester : public TNestStrategy {
 public:
  std::shared_ptr<TNestResult> DoJob(TNestEngine* /*engine*/, const TNestSpaceList& spaces, const TNestPartList& parts,
                                     const TNestedPartParamList& nested_parts, const TNsParam& param) override {
    // The clock starts before the job is made, so preparation counts against the time limit too.
    FStarted = std::chrono::steady_clock::now();
    Search(MakeNestJob(spaces, parts, nested_parts, param), param);
    return FinalResult();
  }

 private:
  [[nodiscard]] double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStarted).count();
  }

  void Search(const TNestJob& job, const TNsParam& param) {
    TLayoutCheck check(job, ThreadCount(param));
    std::optional<TNoFitStore> store(std::in_place, job.Problem, kFirstLayoutEffort);
    const TLayout first = MakeFirstLayout(
        *store, ThreadCount(param), [this] { return FStopped.load(); },
        [this](TFirstLayoutStage stage, int done, int total) { ShowStage(stage, done, total); });
    // There is nothing to fall back on yet, so an unsound first layout ends the job. Later ones
    // are only logged, and the last published result stays.
    if (!check.IsSound(first)) throw ENesting(kUnsoundLayout);
    Publish(MakeResult(job, first));

    // Only what the first layout left of the limit remains; at 0 or below the search is skipped.
    const TSearchBudget budget{param.TimeLimit - Elapsed(), ThreadCount(param), param.Seed};
    if (budget.Seconds > 0 && !first.Sheets.empty() && !FStopped) {
      const double effort = kPolygonShare * budget.Seconds * budget.Threads;
      // With 60 seconds on 8 threads the effort is 0.05 * 60 * 8 = 24, well above 2, so the store
      // is built anew. With 10 seconds on 4 threads it is 2, and the first store stays in use.
      if (effort > 2 * kFirstLayoutEffort) store.emplace(job.Problem, effort);
      ImproveLayout(*store, first, budget, FStopped, [&](const TLayout* better) {
        // A null `better` brings no layout and only moves the progress on.
        if (better && check.IsSound(*better)) {
          Publish(MakeResult(job, *better));
        } else if (better) {
          TCerr::W(kUnsoundLayout);
        }
        // The limit is above 0 here, as some of it was left when the search began.
        ShowProgress(Elapsed() / param.TimeLimit);
      });
    }
    ShowProgress(1);
  }

  void Publish(std::shared_ptr<TNestResult> result) {
    FBest = std::move(result);
    // A result without sheets is kept as the best but not announced.
    if (OnNewResult && !FBest->Sheets.empty()) OnNewResult(FBest);
  }

  /// Tells the host what the first layout is doing, in real steps.
  void ShowStage(TFirstLayoutStage stage, int done, int total) {
    if (!FOnProgress) return;
    const auto now = std::chrono::steady_clock::now();
    const bool is_new_stage = !FStage || *FStage != stage;
    // A new stage and the last step of a stage are reported at once; only the steps between are
    // held back.
    if (!is_new_stage && done < total && now - FStageReported < kStageReportInterval) return;
    FStage = stage;
    FStageReported = now;
    FOnProgress(stage == TFirstLayoutStage::Outlines ? kOutlinesStage : kLayingStage, done, total);
  }

  void ShowProgress(double share) const {
    if (FOnProgress)
      FOnProgress(FBest->Info.Text, static_cast<int>(std::min(share, 1.0) * kProgressSteps), kProgressSteps);
  }

  std::shared_ptr<TNestResult> FinalResult() {
    const auto query = AppSys().Supports<IQueryFinalNestResult>();
    if (!query) return FBest;
    query->UploadBestResult(FBest);
    while (!query->IsSelectFinished() && !FStopped) std::this_thread::sleep_for(kSelectionPoll);
    // The choice is asked for even after a stop. It counts only if it is confirmed and has a
    // result.
    const TFinalNestResult choice = query->GetFinalNestResult();
    return choice.Confirmed && choice.Manual ? choice.Manual : FBest;
  }

  std::chrono::steady_clock::time_point FStarted;
  std::shared_ptr<TNestResult> FBest;
  std::optional<TFirstLayoutStage> FStage;
  std::chrono::steady_clock::time_point FStageReported;
};

}  // namespace

std::function<std::unique_ptr<TNestStrategy>()> AutoNesterExe = [] { return std::make_unique<TTrueShapeNester>(); };

}  // namespace sheetnest
