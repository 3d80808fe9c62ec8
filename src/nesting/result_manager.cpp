/*
 * Collects a run's results under one mutex, passes them from the job's thread to the view and
 * answers the query for the final result. `AddResultWithRWLock` stores a result and sets the state
 * to `Ready`; once the view sets `Reading`, `LockForUpdate` holds back other threads until the
 * state changes or the run is reset. `BeginNest` and `EndNest` both go through `Initialize`, so a
 * result that is still needed has to be fetched before either is called.
 */
#include "nesting/result_manager.h"

#include <algorithm>
#include <utility>

#include "model/messages.h"
#include "platform/base/text.h"
#include "platform/engine/nest_strategy.h"

namespace sheetnest {
namespace {

constexpr int kProgressStep = 10;

class TQueryFinalNestResult : public IQueryFinalNestResult {
 public:
  TFinalNestResult GetFinalNestResult() override {
    TNestResultManager& manager = NestResultMgr();
    TFinalNestResult answer{.Confirmed = manager.GetConfirmResultByManual(),
                            .LastLocal = manager.GetLastLocalResult(),
                            .LastCloud = manager.GetLastCloudResult()};
    // `Confirmed` is read before the choice because `ApplySelectedNestResult` stores both under
    // one lock: unless the run is reset in between, a set flag means that the choice is stored
    // too.
    if (answer.Confirmed) answer.Manual = manager.GetNestResultByManual();
    if (!answer.LastLocal && !answer.LastCloud) answer.LastLocal = manager.CreateNullResult();
    return answer;
  }

  bool IsSelectFinished() override {
    TNestResultManager& manager = NestResultMgr();
    manager.SetNestFinished();
    // Without the count test, a run that found nothing would wait for a choice among no results.
    return !manager.GetSelectResultByManual() || manager.GetConfirmResultByManual() ||
           manager.GetNestResultCount() == 0;
  }

  void UploadBestResult(std::shared_ptr<TNestResult> result) override {
    NestResultMgr().UploadLastBestResult(std::move(result));
  }
};

}  // namespace

TNestResultManager::TNestResultManager() { Initialize(0); }

// Switches the choice by hand off, so it has to be asked for after `BeginNest`. `MaxCount` must
// not be 0, as `Append` takes a remainder by it.
void TNestResultManager::Initialize(int total_part_count) {
  const std::scoped_lock lock(FLock);
  FRun = {.Progress = {SFirstNest, kProgressRange, 0}, .TotalNestPartCount = total_part_count};
  FSelectResultByManual = false;
  FNestFinished = false;
  FNestCanceled = false;
  // The state is `Idle` again, so threads waiting for the reader have to wake and test it.
  FReaderLeft.notify_all();
}

void TNestResultManager::BeginNest(bool need_refresh, int total_part_count) {
  FNeedRefresh = need_refresh;
  Initialize(total_part_count);
}

void TNestResultManager::EndNest() { Initialize(0); }

std::unique_lock<std::mutex> TNestResultManager::LockForUpdate() {
  std::unique_lock lock(FLock);
  // Waiting releases `FLock`, so the reader can still call the getters. The thread that set
  // `Reading` passes at once; otherwise it would wait for itself.
  FReaderLeft.wait(
      lock, [this] { return FRun.Updated != TUpdateState::Reading || FRun.Reader == std::this_thread::get_id(); });
  return lock;
}

bool TNestResultManager::AddResultWithRWLock(const std::shared_ptr<TNestResult>& result) {
  if (!result || result->Sheets.empty()) return false;
  try {
    // Formatting and cloning come before the lock, so that an exception in them leaves the run as
    // it was and the lock is held only briefly.
    std::string info = Format(SProgressNestInfo, {result->Info.SheetsUsed, result->Info.AvgUtilization});
    auto snap = result->Sheets.front()->Clone();
    const auto lock = LockForUpdate();
    FRun.Updated = TUpdateState::Writing;
    FRun.NestInfo = std::move(info);
    FRun.NestSnap = std::move(snap);
    if (!FRun.ConfirmResultByManual) Append(result);
    FRun.Updated = TUpdateState::Ready;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TNestResultManager::Append(std::shared_ptr<TNestResult> result) {
  ++FRun.UpdatedCnt;
  // Wraps round instead of stopping at the end: with a range of 50 it goes 10, 20, 30, 40, 0.
  FRun.Progress.CurrCount = (FRun.Progress.CurrCount + kProgressStep) % FRun.Progress.MaxCount;
  FRun.Progress.Hint = Format(SOptimize + SPlaced, {FRun.UpdatedCnt, result->Info.PartsPlaced});
  FRun.NestResultList.push_back(std::move(result));
}

void TNestResultManager::UploadLastBestResult(std::shared_ptr<TNestResult> result) {
  const std::scoped_lock lock(FLock);
  FRun.NestResultByAuto = std::move(result);
}

void TNestResultManager::ApplySelectedNestResult(std::shared_ptr<TNestResult> result) {
  const std::scoped_lock lock(FLock);
  // A null choice counts as confirmed too; `GetNestResult` then falls back to the engine's best or
  // an empty result.
  FRun.NestResultByManual = std::move(result);
  FRun.ConfirmResultByManual = true;
}

std::shared_ptr<TNestResult> TNestResultManager::GetNestResult() {
  {
    // The block releases the lock before `CreateNullResult`, which takes the same non-recursive
    // mutex.
    const std::scoped_lock lock(FLock);
    if (FSelectResultByManual && FRun.NestResultByManual) return FRun.NestResultByManual;
    if (FRun.NestResultByAuto) return FRun.NestResultByAuto;
  }
  return CreateNullResult();
}

std::shared_ptr<TNestResult> TNestResultManager::CreateNullResult() {
  const auto lock = LockForUpdate();
  return FRun.NestResultList.emplace_back(std::make_shared<TNestResult>());
}

std::shared_ptr<TNestResult> TNestResultManager::LastResultFrom(TResultOrigin origin) const {
  const std::scoped_lock lock(FLock);
  const auto found = std::find_if(FRun.NestResultList.rbegin(), FRun.NestResultList.rend(),
                                  [origin](const auto& result) { return result->Info.Origin == origin; });
  return found == FRun.NestResultList.rend() ? nullptr : *found;
}

std::shared_ptr<TNestResult> TNestResultManager::GetLastLocalResult() const {
  return LastResultFrom(TResultOrigin::Local);
}

std::shared_ptr<TNestResult> TNestResultManager::GetLastCloudResult() const {
  return LastResultFrom(TResultOrigin::Cloud);
}

std::vector<TRankedNestResult> TNestResultManager::GetLatestNestResults(int count) const {
  const auto is_better = [](const TRankedNestResult& a, const TRankedNestResult& b) {
    return std::pair(-a.Result->Info.AvgUtilization, a.Index) < std::pair(-b.Result->Info.AvgUtilization, b.Index);
  };
  const std::scoped_lock lock(FLock);
  std::vector<TRankedNestResult> best;  // A heap with the worst on top.
  for (int i = 0; i < std::ssize(FRun.NestResultList); ++i) {
    best.push_back({FRun.NestResultList[i], i});
    std::ranges::push_heap(best, is_better);
    // For a count of 2 and utilizations of 70, 90 and 80, the third push exceeds the count and the
    // pop removes the 70; sorting then gives 90, 80. A count of 0 leaves nothing.
    if (std::ssize(best) <= count) continue;
    std::ranges::pop_heap(best, is_better);
    best.pop_back();
  }
  std::ranges::sort_heap(best, is_better);
  return best;
}

std::shared_ptr<TNestResult> TNestResultManager::GetNestResultByManual() const {
  const std::scoped_lock lock(FLock);
  return FRun.NestResultByManual;
}

bool TNestResultManager::GetConfirmResultByManual() const {
  const std::scoped_lock lock(FLock);
  return FRun.ConfirmResultByManual;
}

int TNestResultManager::GetNestResultCount() const {
  const std::scoped_lock lock(FLock);
  return static_cast<int>(FRun.NestResultList.size());
}

int TNestResultManager::GetTotalNestPartCount() const {
  const std::scoped_lock lock(FLock);
  return FRun.TotalNestPartCount;
}

TNestProgressInfo TNestResultManager::GetProgressInfo() const {
  const std::scoped_lock lock(FLock);
  return FRun.Progress;
}

std::string TNestResultManager::GetNestInfo() const {
  const std::scoped_lock lock(FLock);
  return FRun.NestInfo;
}

std::shared_ptr<const TNestedPlateResult> TNestResultManager::GetNestSnap() const {
  const std::scoped_lock lock(FLock);
  return FRun.NestSnap;
}

TUpdateState TNestResultManager::GetUpdated() const {
  const std::scoped_lock lock(FLock);
  return FRun.Updated;
}

// Takes effect at once, even while another thread reads. The caller is recorded as `Reader`, which
// exempts it from the wait in `LockForUpdate` while the state is `Reading`.
void TNestResultManager::SetUpdated(TUpdateState state) {
  const std::scoped_lock lock(FLock);
  FRun.Updated = state;
  FRun.Reader = std::this_thread::get_id();
  FReaderLeft.notify_all();
}

TNestResultManager& NestResultMgr() {
  static TNestResultManager manager;
  return manager;
}

void RegisterFinalResultQuery() {
  AppSys().RegisterService<IQueryFinalNestResult>(std::make_shared<TQueryFinalNestResult>());
}

void UnregisterFinalResultQuery() {
  AppSys().RegisterService<IQueryFinalNestResult>(nullptr);
  // Drops the manager's results too; whoever holds a pointer to one keeps it.
  NestResultMgr().EndNest();
}

}  // namespace sheetnest
