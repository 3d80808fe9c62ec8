#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/application.h"

namespace sheetnest {

// What `ICloudEngineRequest::Status` answers.
inline constexpr int kCloudRunning = 0;  ///< Also before the job starts.
inline constexpr int kCloudSucceeded = 1;
inline constexpr int kCloudFailed = -1;

/// The paths of a job's result files, which one thread may watch while another adds to them.
class TResultFileList {
 public:
  void Add(std::string path) {
    const std::lock_guard lock(FMutex);
    FPaths.push_back(std::move(path));
  }
  [[nodiscard]] std::vector<std::string> Paths() const {
    const std::lock_guard lock(FMutex);
    return FPaths;
  }

 private:
  mutable std::mutex FMutex;
  std::vector<std::string> FPaths;
};

/// One job on the cloud nesting service. The job runs on the thread that starts it; everything else may be called from
/// any thread meanwhile. Failures show in `Status` and `GetErrorMsg`; nothing throws.
class ICloudEngineRequest : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{C4394D00-AB55-4EB5-8ED6-99FA636F258B}";
  static constexpr std::string_view kCreatorName = "CreateCloudOlvarinClient";

  struct TVersionSupport {
    bool Supported = false;
    std::string Msg;
  };

  /// Whether the user may use the service.
  [[nodiscard]] virtual bool IsCloudOlvarinUser() const = 0;
  /// Asks the service on the first call only.
  virtual TVersionSupport IsVersionSupported() = 0;

  /// Runs the job and leaves its first result at `result_file`; later ones stay beside it.
  virtual void CloudEngineNest(const std::string& nest_file, const std::string& result_file, int estimate_time) = 0;
  /// Runs the job, downloads every result into the folder `out_path` and lists each as it arrives.
  virtual void MultiCloudEngineNest(const std::string& nest_file, const std::string& out_path,
                                    TResultFileList& out_list, int estimate_time) = 0;
  /// Has the next poll ask the service to stop, and answers the status. While the job runs on another thread, it first
  /// waits for the status to change.
  virtual int Stop() = 0;
  /// Fails the job at once and ends the polling. Results that the service holds by then are still fetched, and decide
  /// the final status.
  virtual void Terminate() = 0;
  /// Reports the job's outcome to the service; `data` is JSON text.
  virtual void RecordResult(const std::string& data) = 0;

  [[nodiscard]] virtual int Status() const = 0;
  [[nodiscard]] virtual std::string GetErrorMsg() const = 0;
  /// The wait time that the service named last; -1 before it has.
  [[nodiscard]] virtual int TimeToWait() const = 0;
  /// The service's last message for the user.
  [[nodiscard]] virtual std::string NestStatusMsg() const = 0;
  /// In milliseconds; 0 until a job that was submitted has ended.
  [[nodiscard]] virtual int TimeUsed() const = 0;
  virtual void ShowMsg(const std::string& msg) const = 0;
};

}  // namespace sheetnest
