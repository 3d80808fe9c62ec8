/*
 * Fetches pictures or shape streams for queued templates and puts them into the caches of a
 * category management. A worker thread takes one entry per turn and announces once that the queue
 * has run empty; a batch call does its work on the caller's thread, while the batch flag keeps the
 * worker from the queue. Both ways share the queue, the busy flag and the last error under one
 * mutex, which is let go before the service or the handler is called.
 */
#include "templates/download_thread.h"

#include <chrono>
#include <map>
#include <set>
#include <utility>

#include "model/messages.h"
#include "platform/base/errors.h"

namespace sheetnest {
namespace {

constexpr std::chrono::milliseconds kTurnInterval{20};

/// The service answers a batch by template name, so templates that share one must travel in different batches.
std::vector<std::vector<TTemplateEntry>> BatchesOfDistinctNames(const std::vector<TTemplateEntry>& tasks) {
  // The n-th distinct id of a name goes to the n-th batch, and a repeated id is dropped. Ids 1 and
  // 2 named "a" and id 3 named "b" give the batches {1, 3} and {2}. No tasks give one empty batch.
  std::vector<std::vector<TTemplateEntry>> batches(1);
  std::map<std::string, std::set<int>> ids_by_name;
  for (const TTemplateEntry& task : tasks) {
    std::set<int>& ids = ids_by_name[task.TemplateName];
    if (!ids.insert(task.TemplateID).second) continue;
    if (batches.size() < ids.size()) batches.emplace_back();
    batches[ids.size() - 1].push_back(task);
  }
  return batches;
}

}  // namespace

TDownLoadThread::TDownLoadThread(TCategoryManagement& category_management, int download_type)
    : FCategoryManagement(category_management),
      FOnLineResIntf(std::dynamic_pointer_cast<IOnlineResourcesExt>(AppSys().Supports<IOnlineResources>())),
      FDownLoadType(download_type) {
  if (!FOnLineResIntf) throw Exception(SuBaseTemplate1);
  // Started only after the check, so a constructor that throws leaves no thread behind.
  FWorker = std::jthread([this](const std::stop_token& stop) { Execute(stop); });
}

TDownLoadThread::~TDownLoadThread() = default;

TDownLoadThread::TNotifyEvent TDownLoadThread::GetOnDownloadDoneNotify() const {
  const std::lock_guard lock(FTaskLock);
  return FOnDownloadDoneNotify;
}

void TDownLoadThread::SetOnDownloadDoneNotify(TNotifyEvent handler) {
  const std::lock_guard lock(FTaskLock);
  // The old handler leaves with the parameter, so it is destroyed after the lock is released.
  FOnDownloadDoneNotify.swap(handler);
}

void TDownLoadThread::DownloadTasks(const TTemplateList& templates, bool batch_mode) {
  TTasks tasks;
  for (const auto& item : templates) tasks.push_back(*item);
  std::unique_lock lock(FTaskLock);
  FBatchMode = batch_mode;
  FTemplateList.insert(FTemplateList.end(), tasks.begin(), tasks.end());
  if (!batch_mode) return;
  FIsBusy = true;
  lock.unlock();

  // An exception ends its own batch only; the others still run.
  for (const TTasks& batch : BatchesOfDistinctNames(tasks)) KeepingErrors([&] { DownloadBatch(batch); });

  lock.lock();
  FIsBusy = false;
  lock.unlock();
  NotifyDone();
}

bool TDownLoadThread::ResetData() {
  const std::lock_guard lock(FTaskLock);
  if (FIsBusy) return false;
  FLastError.clear();
  FTemplateList.clear();
  FBatchMode = false;
  return true;
}

bool TDownLoadThread::Idle() const {
  const std::lock_guard lock(FTaskLock);
  return FIsBusy;
}

std::string TDownLoadThread::GetLastErr() const {
  const std::lock_guard lock(FTaskLock);
  return FLastError;
}

void TDownLoadThread::Execute(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    KeepingErrors([this] { TakeTurn(); });
    std::this_thread::sleep_for(kTurnInterval);
  }
}

void TDownLoadThread::TakeTurn() {
  std::unique_lock lock(FTaskLock);
  if (FBatchMode) return;
  if (!FTemplateList.empty()) {
    // Stays set after this download; the next turn to find the queue empty clears it and reports
    // the end once.
    FIsBusy = true;
    const TTemplateEntry task = std::move(FTemplateList.front());
    FTemplateList.pop_front();
    lock.unlock();
    Download(task);
  } else if (std::exchange(FIsBusy, false)) {
    lock.unlock();
    NotifyDone();
  }
}

void TDownLoadThread::Download(const TTemplateEntry& task) {
  const int id = task.TemplateID;
  if (FDownLoadType == kDownloadPictures) {
    if (task.ImagePath.empty() || FCategoryManagement.GetImage(id)) return;
    if (const auto picture = FOnLineResIntf->DownloadImage(task.ImagePath.front())) {
      FCategoryManagement.SetImage(id, picture);
    }
  } else if (!FCategoryManagement.GetShape(id)) {
    if (const auto stream = DownloadShapeStream(FOnLineResIntf.get(), id)) FCategoryManagement.SetShape(id, stream);
  }
}

void TDownLoadThread::DownloadBatch(const TTasks& tasks) {
  std::vector<int> ids;
  for (const TTemplateEntry& task : tasks) ids.push_back(task.TemplateID);
  std::map<std::string, std::string> streams;
  if (!FOnLineResIntf->DownloadBatch(ids, streams)) return;
  for (const TTemplateEntry& task : tasks) {
    // Moves the text out of the answer; a name without an answer leaves the cache as it was.
    if (auto stream = streams.extract(task.TemplateName)) {
      FCategoryManagement.SetShape(task.TemplateID, std::make_shared<const std::string>(std::move(stream.mapped())));
    }
  }
}

void TDownLoadThread::NotifyDone() {
  // A copy is called, so the handler may replace itself while it runs.
  if (const TNotifyEvent handler = GetOnDownloadDoneNotify()) handler(*this);
}

// On success an earlier error stays. The worker depends on this catching everything, because an
// exception that escaped its thread would end the program.
void TDownLoadThread::KeepingErrors(const std::function<void()>& action) {
  std::string text;
  try {
    return action();
  } catch (const std::exception& error) {
    text = error.what();
  } catch (...) {
    text = "Unknown error.";
  }
  const std::lock_guard lock(FTaskLock);
  FLastError = std::move(text);
}

}  // namespace sheetnest
