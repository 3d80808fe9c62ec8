#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine_result.h"

namespace sheetnest {

/// How the job's thread and the progress view take turns.
enum class TUpdateState : std::uint8_t { Idle = 0, Writing = 1, Ready = 2, Reading = 3, Read = 4 };

struct TNestProgressInfo {
  std::string Hint;
  int MaxCount = 0;
  int CurrCount = 0;
};

struct TRankedNestResult {
  std::shared_ptr<TNestResult> Result;
  int Index = 0;  ///< Among the results of the run, oldest first.
};

/// Collects what the engine produces during a run. Any thread may call it. While the state is `Reading`, other threads
/// wait with their results, so that everything the reader asks belongs together.
class TNestResultManager {
 public:
  TNestResultManager();

  // Both forget the run before.
  void BeginNest(bool need_refresh, int total_part_count);
  void EndNest();

  void UploadNewResult(const std::shared_ptr<TNestResult>& result) { AddResultWithRWLock(result); }
  /// False for a result without sheets. Once a result is chosen by hand, later ones only refresh the text and snapshot.
  bool AddResultWithRWLock(const std::shared_ptr<TNestResult>& result);
  void UploadLastBestResult(std::shared_ptr<TNestResult> result);
  void ApplySelectedNestResult(std::shared_ptr<TNestResult> result);

  /// The choice made by hand when one was asked for, else the engine's best, else a new empty result.
  [[nodiscard]] std::shared_ptr<TNestResult> GetNestResult();
  /// Adds an empty result.
  std::shared_ptr<TNestResult> CreateNullResult();
  // Each is null when there is none.
  [[nodiscard]] std::shared_ptr<TNestResult> GetLastLocalResult() const;
  [[nodiscard]] std::shared_ptr<TNestResult> GetLastCloudResult() const;
  [[nodiscard]] std::shared_ptr<TNestResult> GetNestResultByManual() const;
  /// The results of the highest utilization, best first; of equals the earlier.
  [[nodiscard]] std::vector<TRankedNestResult> GetLatestNestResults(int count) const;
  [[nodiscard]] int GetNestResultCount() const;
  [[nodiscard]] int GetTotalNestPartCount() const;
  [[nodiscard]] TNestProgressInfo GetProgressInfo() const;
  /// A line about the latest result.
  [[nodiscard]] std::string GetNestInfo() const;
  /// A copy of the latest result's first sheet, or null.
  [[nodiscard]] std::shared_ptr<const TNestedPlateResult> GetNestSnap() const;

  [[nodiscard]] TUpdateState GetUpdated() const;
  void SetUpdated(TUpdateState state);

  [[nodiscard]] bool GetNeedRefresh() const { return FNeedRefresh; }
  [[nodiscard]] bool GetSelectResultByManual() const { return FSelectResultByManual; }
  void SetSelectResultByManual(bool manual) { FSelectResultByManual = manual; }
  [[nodiscard]] bool GetConfirmResultByManual() const;
  [[nodiscard]] bool GetNestFinished() const { return FNestFinished; }
  void SetNestFinished() { FNestFinished = true; }
  [[nodiscard]] bool GetNestCanceled() const { return FNestCanceled; }
  void SetNestCanceled() { FNestCanceled = true; }

 private:
  static constexpr int kProgressRange = 50;

  struct TRun {
    TUpdateState Updated = TUpdateState::Idle;
    std::thread::id Reader;
    TNestProgressInfo Progress;
    int UpdatedCnt = 0;
    int TotalNestPartCount = 0;
    bool ConfirmResultByManual = false;
    std::shared_ptr<TNestResult> NestResultByManual;
    std::shared_ptr<TNestResult> NestResultByAuto;
    std::string NestInfo;
    std::shared_ptr<const TNestedPlateResult> NestSnap;
    std::vector<std::shared_ptr<TNestResult>> NestResultList;
  };

  void Initialize(int total_part_count);
  /// Takes the lock at a moment when no other thread is reading.
  [[nodiscard]] std::unique_lock<std::mutex> LockForUpdate();
  void Append(std::shared_ptr<TNestResult> result);
  [[nodiscard]] std::shared_ptr<TNestResult> LastResultFrom(TResultOrigin origin) const;

  mutable std::mutex FLock;
  std::condition_variable FReaderLeft;
  TRun FRun;  ///< Guarded by `FLock`.
  std::atomic<bool> FNeedRefresh{false};
  std::atomic<bool> FSelectResultByManual{false};
  std::atomic<bool> FNestFinished{false};
  std::atomic<bool> FNestCanceled{false};
};

/// The manager of the process's one run.
[[nodiscard]] TNestResultManager& NestResultMgr();

// The manager as the service `IQueryFinalNestResult`.
void RegisterFinalResultQuery();
void UnregisterFinalResultQuery();

}  // namespace sheetnest
