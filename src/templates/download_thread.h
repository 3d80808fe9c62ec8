#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "templates/category_management.h"

namespace sheetnest {

// What a download thread fetches. Any type but the first means shape streams.
inline constexpr int kDownloadPictures = 0;
inline constexpr int kDownloadShapes = 1;

/// Fills the caches of a category management in the background. The category management must outlive it.
class TDownLoadThread {
 public:
  using TNotifyEvent = std::function<void(TDownLoadThread& sender)>;

  /// Starts the thread. Throws when the host's service offers no batch download.
  TDownLoadThread(TCategoryManagement& category_management, int download_type);
  /// Waits for the download in progress; those still queued are dropped.
  ~TDownLoadThread();

  /// Called when the queue has run empty, on the download thread, and at the end of a batch, on the caller's. The
  /// handler may use this object, but not destroy it.
  [[nodiscard]] TNotifyEvent GetOnDownloadDoneNotify() const;
  void SetOnDownloadDoneNotify(TNotifyEvent handler);

  /// Queues copies of the entries. In batch mode their shape streams are fetched at once, on the caller's thread, and
  /// the queue then rests until a reset or a call without batch mode.
  void DownloadTasks(const TTemplateList& templates, bool batch_mode);
  /// Empties the queue and forgets the last error; false, and nothing changes, during a run of downloads.
  bool ResetData();

  /// Despite its name, true during a run of downloads.
  [[nodiscard]] bool Idle() const;
  /// The text of the last exception in a download or in the handler.
  [[nodiscard]] std::string GetLastErr() const;

 private:
  using TTasks = std::vector<TTemplateEntry>;

  void Execute(const std::stop_token& stop);
  void TakeTurn();
  void Download(const TTemplateEntry& task);
  void DownloadBatch(const TTasks& tasks);
  void NotifyDone();
  void KeepingErrors(const std::function<void()>& action);

  TCategoryManagement& FCategoryManagement;
  const std::shared_ptr<IOnlineResourcesExt> FOnLineResIntf;
  const int FDownLoadType;

  mutable std::mutex FTaskLock;  ///< Guards what follows; never held during a download or the event.
  TNotifyEvent FOnDownloadDoneNotify;
  std::deque<TTemplateEntry> FTemplateList;
  bool FIsBusy = false;
  bool FBatchMode = false;
  std::string FLastError;

  std::jthread FWorker;  ///< Last, so that it ends before anything it uses.
};

}  // namespace sheetnest
