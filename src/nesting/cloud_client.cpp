#include "nesting/cloud_client.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/guid.h"
#include "platform/base/scope_guard.h"
#include "platform/base/text.h"

namespace sheetnest {
namespace {

using enum TCloudNestError;
using std::chrono::milliseconds;

constexpr milliseconds kPollCheckInterval{1000};
constexpr milliseconds kStopCheckInterval{100};
// The service names the request gap, but can make the client neither spin nor sleep for ever.
constexpr double kMinRequestGapSeconds = 1;
constexpr double kMaxRequestGapSeconds = 3600;
constexpr int kServerFinished = 1;
// The member "wait_time" of a poll.
constexpr int kAskToStop = 0;
constexpr int kAskToGoOn = -1;

int CloudNestMode() {
  const TVariant mode = AppSys().CallProc("IsCloudNestMode");
  if (const bool* flag = std::get_if<bool>(&mode)) return *flag;
  return std::holds_alternative<int>(mode) ? std::get<int>(mode) : 0;
}

template <class Action>
void AsDownloadStep(Action action) {
  try {
    action();
  } catch (const EFileError& error) {
    throw ECloudError(cntDownloadFail, error.what());
  }
}

}  // namespace

int TOlvarinResultList::AddSuperResult(const TOlvarinResultRec& record) {
  if (std::ranges::any_of(FItems, [&](const auto& item) { return SameText(item.Engine, record.Engine); })) return -1;
  FItems.push_back(record);
  return static_cast<int>(FItems.size()) - 1;
}

TCloudClock TCloudClock::Steady() {
  return {[] { return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()); },
          [](milliseconds time) { std::this_thread::sleep_for(time); }};
}

TCloudEngineRequest::TCloudEngineRequest(TCloudConnection connection, TCloudClock clock)
    : FService(std::move(connection)), FClock(std::move(clock)) {}

bool TCloudEngineRequest::IsCloudOlvarinUser() const { return FService.Connection().CloudOlvarinEnable; }

ICloudEngineRequest::TVersionSupport TCloudEngineRequest::IsVersionSupported() {
  std::call_once(FSupportInit, [this] {
    try {
      FService.PostJson("/api/olvarin/is_supported",
                        {{"Tolvane_Version", AppSys().GetVersion().ToString(".")}, {"CloudNest", CloudNestMode()}});
      FSupport.Supported = true;
    } catch (const std::exception& error) {
      FSupport.Msg = FService.Redact(error.what());
    }
  });
  return FSupport;
}

void TCloudEngineRequest::CloudEngineNest(const std::string& nest_file, const std::string& result_file,
                                          int estimate_time) {
  TResultFileList files;
  Run({nest_file, estimate_time, IncludeTrailingPathDelimiter(ExtractFilePath(result_file)), files, result_file});
}

void TCloudEngineRequest::MultiCloudEngineNest(const std::string& nest_file, const std::string& out_path,
                                               TResultFileList& out_list, int estimate_time) {
  Run({nest_file, estimate_time, IncludeTrailingPathDelimiter(out_path), out_list});
}

void TCloudEngineRequest::Run(TJob job) {
  const milliseconds start = FClock.Now();
  FJobThread = std::this_thread::get_id();
  const TScopeExit ended([this] { FJobThread = std::thread::id(); });
  try {
    Submit(job);
    if (FTerminate) return;
    const std::optional<ECloudError> refusal = FollowJob(job);
    const milliseconds used = FClock.Now() - start;
    {
      const std::lock_guard lock(FReportMutex);
      FReport.TimeUsed = used;
    }
    if (job.ResultFile && !job.Downloaded.empty()) {
      AsDownloadStep([&job] { RenameFile(job.Downloaded.front(), *job.ResultFile); });
    }
    if (refusal) return Fail(*refusal);
    Conclude(job);
  } catch (const ECloudError& error) {
    Fail(error);
  } catch (const std::exception& error) {
    // From one of the host's own objects or handlers.
    Fail({cntServerError, error.what()});
  }
}

void TCloudEngineRequest::Submit(TJob& job) {
  if (!FileExists(job.NestFile)) throw ECloudError(cntFileNotFound, "File not found!");
  const TJson data = FService.SubmitJob(job.NestFile, job.Estimate);
  if (JsonMember(data, "request_gap").is_number()) {
    const std::chrono::duration<double> gap(
        std::clamp(JsonFloat(data, "request_gap"), kMinRequestGapSeconds, kMaxRequestGapSeconds));
    job.RequestGap = std::chrono::round<milliseconds>(gap);
  }
  const std::lock_guard lock(FReportMutex);
  FReport.NestId = JsonString(data, "nest_id");
}

/// Answers the refusal that ended the job, if one did.
std::optional<ECloudError> TCloudEngineRequest::FollowJob(TJob& job) {
  try {
    WaitForJob(job);
  } catch (const ECloudError& refusal) {
    return refusal;
  }
  try {
    GetNestResult(job);
  } catch (const ECloudError&) {
    // The job is over, and the service may have closed it already. What it announced before still counts.
  }
  Download(job);
  return {};
}

void TCloudEngineRequest::WaitForJob(TJob& job) {
  if (Report().NestId.empty()) throw ECloudError(cntServerNestError, "Nest_Id is null!");
  while (!FTerminate && !GetNestResult(job)) {
    Download(job);
    const milliseconds next_poll = FClock.Now() + job.RequestGap;
    while (!FTerminate && FClock.Now() < next_poll) {
      FClock.Sleep(kPollCheckInterval);
      AppSys().ProcessMessages();
    }
  }
}

/// Polls once and answers whether the job is finished. Throws only when the service refuses.
bool TCloudEngineRequest::GetNestResult(TJob& job) {
  const bool stop = FStop;
  if (stop) FTerminate = true;
  try {
    const TJson poll = {
        {"nest_id", Report().NestId}, {"itera_result", 1}, {"wait_time", stop ? kAskToStop : kAskToGoOn}};
    NoteProgress(job, FService.PostJson("/api/olvarin/v3/result", poll));
    return Report().ServerStatus == kServerFinished;
  } catch (const ECloudError& error) {
    if (error.Kind == cntServerNestError) throw;
    Fail(error);
    return false;
  }
}

void TCloudEngineRequest::NoteProgress(TJob& job, const TJson& data) {
  const std::lock_guard lock(FReportMutex);
  const TJson& info = JsonMember(data, "server_info");
  FReport.ServerStatus = JsonInteger(info, "status");
  FReport.ServerMsg = JsonString(info, "show_msg");
  FReport.WaitTime = JsonInteger(info, "wait_time");
  const TJson& files = JsonMember(data, "result_files");
  if (!files.is_array()) return;
  for (const TJson& file : files) {
    const TOlvarinResultRec record{JsonString(file, "result_file_url"), JsonString(file, "nest_engine"),
                                   JsonInteger(file, "version")};
    if (record.Version == 0 || record.Url.empty()) continue;
    if (!job.SeenResults.insert(Format("%s-%d", {record.Engine, record.Version})).second) continue;
    FReport.Results.AddSuperResult(record);
    job.PendingUrls.push_back(record.Url);
  }
}

void TCloudEngineRequest::Download(TJob& job) {
  job.DownloadError.reset();
  for (const std::string& url : std::exchange(job.PendingUrls, {})) {
    const std::string path = job.OutPath + GUIDToString(CreateGUID()) + ".json";
    try {
      AsDownloadStep([&] { WriteFile(path, FService.Download(url)); });
      job.Downloaded.push_back(path);
      job.OutList.Add(path);
    } catch (const ECloudError& error) {
      job.PendingUrls.push_back(url);
      if (!job.DownloadError) job.DownloadError = error;
      Fail(error);
    }
  }
}

void TCloudEngineRequest::Conclude(const TJob& job) {
  if (job.DownloadError) return Fail(*job.DownloadError);
  if (job.Downloaded.empty()) return Fail({cntResultNull, "Nest Result is null!"});
  UpdateStatus(kCloudSucceeded, cntNone, "Success!");
}

int TCloudEngineRequest::Stop() {
  FStop = true;
  // On the job's own thread, waiting would keep the job from ever getting to its next poll.
  const auto runs_elsewhere = [this] {
    const std::thread::id runner = FJobThread;
    return runner != std::thread::id() && runner != std::this_thread::get_id();
  };
  while (runs_elsewhere() && Status() == kCloudRunning) {
    FClock.Sleep(kStopCheckInterval);
    AppSys().ProcessMessages();
  }
  return Status();
}

void TCloudEngineRequest::Terminate() {
  // The status first: once the job's thread sees the flag, the last word must be its own.
  Fail({cntCancel, "Cancel Calculation."});
  FTerminate = true;
}

void TCloudEngineRequest::RecordResult(const std::string& data) {
  const TReport report = Report();
  TJson files = TJson::array();
  for (const TOlvarinResultRec& record : report.Results.Items()) {
    files.push_back({{"nest_engine", record.Engine}, {"result_file_url", record.Url}});
  }
  const TJson info = {{"status", report.ServerStatus}, {"show_msg", report.ServerMsg}, {"wait_time", report.WaitTime}};
  try {
    FService.PostJson("/api/olvarin/v3/record", {{"nest_id", report.NestId},
                                                 {"session_code", FService.Connection().SessionCode},
                                                 {"Svr", {{"server_info", info}, {"result_files", files}}},
                                                 {"data", ParseJson(data)}});
  } catch (const std::exception&) {
    // The record is for the service's statistics; the job's outcome does not depend on it.
  }
}

int TCloudEngineRequest::Status() const { return Report().Status; }

TCloudNestError TCloudEngineRequest::ErrorType() const { return Report().ErrorType; }

std::string TCloudEngineRequest::GetErrorMsg() const { return FService.Redact(Report().ErrorMsg); }

int TCloudEngineRequest::TimeToWait() const { return Report().WaitTime; }

std::string TCloudEngineRequest::NestStatusMsg() const { return FService.Redact(Report().ServerMsg); }

int TCloudEngineRequest::TimeUsed() const { return static_cast<int>(Report().TimeUsed.count()); }

void TCloudEngineRequest::ShowMsg(const std::string& msg) const { AppSys().ShowMsg(FService.Redact(msg)); }

void TCloudEngineRequest::UpdateStatus(int status, TCloudNestError error, const std::string& msg) {
  const std::lock_guard lock(FReportMutex);
  FReport.Status = status;
  FReport.ErrorType = error;
  FReport.ErrorMsg = msg;
}

void TCloudEngineRequest::Fail(const ECloudError& error) { UpdateStatus(kCloudFailed, error.Kind, error.what()); }

TCloudEngineRequest::TReport TCloudEngineRequest::Report() const {
  const std::lock_guard lock(FReportMutex);
  return FReport;
}

void RegisterCloudClient() {
  AppSys().RegisterCreator(ICloudEngineRequest::kCreatorName, [] { return std::make_shared<TCloudEngineRequest>(); });
}

void UnregisterCloudClient() { AppSys().RegisterCreator(ICloudEngineRequest::kCreatorName, nullptr); }

}  // namespace sheetnest
