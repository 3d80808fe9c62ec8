#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nesting/cloud_service.h"
#include "platform/engine/cloud_engine_request.h"

namespace sheetnest {

/// A result file that the service has announced.
struct TOlvarinResultRec {
  std::string Url;
  std::string Engine;
  int Version = 0;
};

/// The first result of each engine.
class TOlvarinResultList {
 public:
  /// The new record's index; -1, and nothing is added, when the engine has one already, in any letter case.
  int AddSuperResult(const TOlvarinResultRec& record);
  [[nodiscard]] const std::vector<TOlvarinResultRec>& Items() const { return FItems; }

 private:
  std::vector<TOlvarinResultRec> FItems;
};

/// How the client tells and passes the time. Both may be called from several threads.
struct TCloudClock {
  std::function<std::chrono::milliseconds()> Now;
  std::function<void(std::chrono::milliseconds)> Sleep;

  [[nodiscard]] static TCloudClock Steady();
};

/// Submits a job, polls until it ends and downloads its results. A poll or a download that fails shows in the status
/// and is tried again in the next round; a refusal by the service ends the job.
class TCloudEngineRequest : public ICloudEngineRequest {
 public:
  explicit TCloudEngineRequest(TCloudConnection connection = TCloudConnection::FromHost(),
                               TCloudClock clock = TCloudClock::Steady());

  [[nodiscard]] bool IsCloudOlvarinUser() const override;
  TVersionSupport IsVersionSupported() override;
  void CloudEngineNest(const std::string& nest_file, const std::string& result_file, int estimate_time) override;
  void MultiCloudEngineNest(const std::string& nest_file, const std::string& out_path, TResultFileList& out_list,
                            int estimate_time) override;
  int Stop() override;
  void Terminate() override;
  void RecordResult(const std::string& data) override;

  [[nodiscard]] int Status() const override;
  [[nodiscard]] TCloudNestError ErrorType() const;
  [[nodiscard]] std::string GetErrorMsg() const override;
  [[nodiscard]] int TimeToWait() const override;
  [[nodiscard]] std::string NestStatusMsg() const override;
  [[nodiscard]] int TimeUsed() const override;
  void ShowMsg(const std::string& msg) const override;

 private:
  /// What only the thread that runs the job touches.
  struct TJob {
    std::string NestFile;
    int Estimate = 0;
    std::string OutPath;
    TResultFileList& OutList;
    std::optional<std::string> ResultFile;
    std::chrono::milliseconds RequestGap = std::chrono::seconds(30);
    std::set<std::string> SeenResults;
    std::vector<std::string> PendingUrls;
    std::vector<std::string> Downloaded;
    std::optional<ECloudError> DownloadError;  ///< Why the first pending file is still missing.
  };

  /// What other threads may read while the job runs.
  struct TReport {
    int Status = kCloudRunning;
    TCloudNestError ErrorType = TCloudNestError::cntNone;
    std::string ErrorMsg;
    std::string NestId;
    int ServerStatus = 0;
    std::string ServerMsg;
    int WaitTime = -1;
    TOlvarinResultList Results;
    std::chrono::milliseconds TimeUsed{0};
  };

  void Run(TJob job);
  void Submit(TJob& job);
  [[nodiscard]] std::optional<ECloudError> FollowJob(TJob& job);
  void WaitForJob(TJob& job);
  bool GetNestResult(TJob& job);
  void NoteProgress(TJob& job, const TJson& data);
  void Download(TJob& job);
  void Conclude(const TJob& job);

  void UpdateStatus(int status, TCloudNestError error, const std::string& msg);
  void Fail(const ECloudError& error);
  [[nodiscard]] TReport Report() const;

  const TCloudService FService;
  const TCloudClock FClock;
  std::atomic<bool> FTerminate = false;
  std::atomic<bool> FStop = false;
  std::atomic<std::thread::id> FJobThread;  ///< No thread's id while no job runs.
  mutable std::mutex FReportMutex;
  TReport FReport;
  std::once_flag FSupportInit;
  TVersionSupport FSupport;
};

void RegisterCloudClient();
void UnregisterCloudClient();

}  // namespace sheetnest
