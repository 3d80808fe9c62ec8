/*
 * Runs the nesting engine on a document and shows on one terminal line how it goes. NestDocument
 * hooks into the engine's way of starting a job, so that WatchJob runs the job on a second thread
 * and polls for Ctrl-C on the calling one. A third thread, owned by TProgressLine, redraws the
 * line by calling the current note. What these threads share is guarded by locks or is atomic, and
 * the hooks are undone when NestDocument leaves, also by an exception.
 */
#include "job_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>

#include <fmt/format.h>

#include "model/document/part_table.h"
#include "model/document/plate_table.h"
#include "nesting/auto_nest_engine.h"
#include "nesting/engine_adapters.h"
#include "nesting/progress_view.h"
#include "platform/base/error_log.h"
#include "platform/base/scope_guard.h"

namespace sheetnest {
namespace {

// Sets both the pace of the drawing and how soon Ctrl-C is noticed.
constexpr std::chrono::milliseconds kPollInterval{100};
// Back to the first column, then erase to the end, so a shorter text leaves nothing of a longer
// one.
constexpr std::string_view kClearLine = "\r\x1b[K";
constexpr const char* kMakingSheets = "Making the sheets";

// Global because a signal handler can't be given any context. The handler just sets it, and
// WatchJob acts on it.
std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int /*signal*/) {
  interrupted = true;
  // A second Ctrl-C ends the program.
  std::signal(SIGINT, SIG_DFL);
}

/// The latest step that the job's thread has reported through the document, for the watching thread to show.
class TReportedStep {
 public:
  void Set(const std::string& text, int total, int step) {
    const std::scoped_lock lock(FLock);
    // A total of 12 at step 3 adds "3/12" to the text; without a total the text stands alone.
    FText = total > 0 ? fmt::format("{} {}/{}", text, step, total) : text;
  }

  [[nodiscard]] std::string Get() const {
    const std::scoped_lock lock(FLock);
    return FText;
  }

 private:
  mutable std::mutex FLock;
  std::string FText;
};

/// What the run tells while its job runs.
class TJobView {
 public:
  explicit TJobView(const TReportedStep& step) : FStep(step) {}

  /// Until the first layout there is only what the job says it is preparing.
  [[nodiscard]] std::string Note() {
    // With no new reading to be had, the previous one in `FView` is shown again.
    if (TNestInfoManager::IsValidUpdate()) {
      // Ends the update however the block is left, so a throwing reading does not keep it open.
      const auto reading = TScopeExit(TNestInfoManager::EndUpdate);
      TNestInfoManager::BeginUpdate();
      UpdateNestedInfo(FView);
    }
    if (!FView.empty()) return fmt::format("{}, sheets {}", FView.NoteMsg, FView.back().PlatesAmount);
    std::string step = FStep.Get();
    return step.empty() ? TNestInfoManager::GetNestProgressInfo().Hint : step;
  }

 private:
  const TReportedStep& FStep;
  TNestedInfo FView;
};

void WatchJob(const TAutoNestEngine::TProc& job, const TAutoNestEngine::TProc& stop, TProgressLine* progress,
              const TReportedStep& step) {
  // An interrupt of an earlier run must not stop this one.
  interrupted = false;
  const auto former_handler = std::signal(SIGINT, OnInterrupt);
  const TScopeExit restore_handler([former_handler] { std::signal(SIGINT, former_handler); });

  std::future<void> running = std::async(std::launch::async, job);
  // A std::function may be copied; through the shared pointer its copies keep using one view with
  // its last reading.
  if (progress) progress->SetNote([view = std::make_shared<TJobView>(step)] { return view->Note(); });
  while (running.wait_for(kPollInterval) != std::future_status::ready) {
    // Asked again at each poll until the job ends, so `stop` has to bear repeated calls.
    if (interrupted) stop();
  }
  // The layout that the job has left is not yet the sheets: they are made from it only now.
  if (progress) progress->SetNote([] { return std::string(kMakingSheets); });
  // Rethrows what the job threw. The note that refers to `step` has been replaced by now, so
  // `step` can be destroyed even then.
  running.get();
}

TCADNestParam SettingsOf(const TNestCommand& command) {
  TCADNestParam param;
  param.NestParam.AllowMirror = command.Mirror;
  param.NestParam.Coedge = command.Coedge;
  param.NestParam.TimeLimit = command.Seconds;
  param.NestParam.Seed = command.Seed;
  return param;
}

}  // namespace

// The thread starts inside the constructor and uses the other members, so `FDrawing` must stay the
// last one declared.
TProgressLine::TProgressLine(std::ostream& terminal)
    : FTerminal(terminal), FDrawing([this](const std::stop_token& stopping) {
        std::mutex sleeping;
        std::condition_variable_any woken;
        std::unique_lock lock(sleeping);
        // Sleeps for one interval, but a stop request wakes it at once. The wait answers true just
        // when a stop was requested, which ends the loop.
        while (!woken.wait_for(lock, stopping, kPollInterval, [&stopping] { return stopping.stop_requested(); })) {
          const std::scoped_lock drawing(FLock);
          Draw();
        }
      }) {}

void TProgressLine::SetNote(TNote note) {
  // Notes are called under this lock. An old note is therefore not running once SetNote returns,
  // and a note must not call SetNote or Stop itself, or it would deadlock.
  const std::scoped_lock lock(FLock);
  FNote = std::move(note);
  Draw();
}

void TProgressLine::Stop() {
  FDrawing.request_stop();
  // Joined before the lock is taken: the thread needs the same lock to finish a drawing, so
  // holding it here could block both.
  if (FDrawing.joinable()) FDrawing.join();
  const std::scoped_lock lock(FLock);
  // The destructor calls Stop again. A second wipe could erase what has been printed on the
  // terminal's line since.
  if (std::exchange(FStopped, true)) return;
  FTerminal << kClearLine << std::flush;
}

// The caller must hold `FLock`.
void TProgressLine::Draw() {
  if (FStopped || !FNote) return;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - FStart;
  FTerminal << fmt::format("{}{:.1f} s  {}", kClearLine, elapsed.count(), FNote()) << std::flush;
}

void NestDocument(const TNestCommand& command, TCADNestDocument& document, TProgressLine* progress) {
  TNestPartList parts;
  for (TWyxNestPart* part : document.GetNestParts().Live<TWyxNestPart>()) {
    if (!part->GetIsHidePart()) parts.push_back(std::make_shared<TWyxNestPartGon>(*part, part->GetPartParam()));
  }
  TNestSpaceList spaces;
  for (TWyxNestPlate* plate : document.GetNestPlates().Live<TWyxNestPlate>()) {
    spaces.push_back(std::make_shared<TWyxNestSpaceGon>(*plate, plate->GetPlateParam()));
  }

  // The status says only that a job has failed; why is the last thing that it logs.
  std::string last_logged;
  // Each line replaces the one before. The guards below are declared after the variables that
  // their callbacks refer to, so the callbacks are unhooked before those variables die.
  const TCerr::TSink former_sink = TCerr::SetSink([&last_logged](std::string_view line) { last_logged = line; });
  const TScopeExit restore_sink([&former_sink] { TCerr::SetSink(former_sink); });
  TReportedStep step;
  document.SetOnProgress([&step](const std::string& text, int total, int current) { step.Set(text, total, current); });
  const TScopeExit forget_step([&document] { document.SetOnProgress(nullptr); });
  // In place for this run alone; the engine hands over the job and the means to stop it.
  const TScopedValue hook(TAutoNestEngine::NewThreadJobProc, [progress, &step](const auto& job, const auto& stop) {
    WatchJob(job, stop, progress, step);
  });

  TNestRunChanges changes;
  TContinueNestDic no_sheets;
  TAutoNestEngine run(document, std::move(spaces), std::move(parts), SettingsOf(command));
  if (run.Run(changes, no_sheets, true).Has(TResultStatus::Failed)) throw ENesting("nesting failed: " + last_logged);
}

}  // namespace sheetnest
